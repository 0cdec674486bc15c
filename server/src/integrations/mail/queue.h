#pragma once
// Outgoing mail goes through a table: a message is queued in the same transaction as the change that
// causes it, so nothing is sent for a change that did not happen and nothing is lost when delivery
// fails or the server stops. A sender thread in every server delivers due messages and retries
// failures with growing delays.
#include "db/database.h"
#include "integrations/mail/transport.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace fx::mail {

class Queue {
 public:
  Queue(db::Database& db, std::unique_ptr<Transport> transport);
  ~Queue();

  // Queues a message on the caller's connection (inside its transaction). Call notify() after commit.
  void enqueue(db::Conn& c, std::optional<std::int64_t> accountId, const Message& m);
  // Wakes the sender.
  void notify();
  void start();
  void stop();
  // Delivers what is due now; returns how many were sent (the sender thread's step, also for tests).
  int deliverDue();

 private:
  db::Database& db_;
  std::unique_ptr<Transport> transport_;
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool wake_ = false;
  std::atomic<bool> stop_{false};
};

}  // namespace fx::mail
