#pragma once
// The updater's commands: each check and each download-and-install runs on its own worker thread and
// answers on the event loop. An update found by a check is kept under a handle (`rid`) until it is
// installed or closed.
#include "platform/web_window.h"
#include "updater/updater.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace fx::shell {

class UpdateJobs {
 public:
  explicit UpdateJobs(updater::Config config) : config_(std::move(config)) {}
  ~UpdateJobs();  // stops the transfers in flight and waits for the workers

  // Each validates the call's arguments first (throwing UpdateError, the call left unanswered for the
  // caller to refuse), then takes the call over and answers it.
  // {headers?, timeout?, proxy?, target?} → null, or {rid, available, currentVersion, version, date, body, rawJson}
  void check(platform::BridgeCall& call);
  // {rid, onProgress?, headers?, timeout?, proxy?} → null once installed; progress goes to the channel.
  void downloadAndInstall(platform::BridgeCall& call, platform::WebWindow& window);
  // {rid} → null; forgets the update.
  void close(platform::BridgeCall& call);

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  void spawn(std::function<void()> work);
  const updater::Update& update(const boost::json::object& args) const;

  const updater::Config config_;
  std::map<long long, updater::Update> updates_;
  long long nextRid_ = 1;
  std::atomic<bool> cancel_{false};
  std::vector<Worker> workers_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();  // answers posted after destruction are dropped
};

}  // namespace fx::shell
