/*
 * Keeps outgoing mail in a database table and delivers it from a background thread. enqueue adds a
 * pending row, and deliverDue claims due rows one at a time, hands them to the transport and marks
 * them sent, to be retried, or failed. The claim lets several servers work on the same table.
 */
#include "integrations/mail/queue.h"

#include "core/ids.h"
#include "core/time.h"

#include <spdlog/spdlog.h>

namespace fx::mail {
namespace {
constexpr std::string_view kInsert =
    "INSERT INTO mail_queue (uuid, account_id, recipient, subject, body_text, status, attempts, next_attempt_at, "
    "created_at) VALUES (:uuid, :account, :to, :subject, :text, 'pending', 0, :now, :now2) RETURNING id";
constexpr std::string_view kDue =
    "SELECT id FROM mail_queue WHERE status = 'pending' AND next_attempt_at <= :now "
    "AND (claimed_until IS NULL OR claimed_until < :now2) ORDER BY id LIMIT 20";
// Repeats the conditions of kDue, because another server may have claimed the row since; the
// number of rows changed tells who got it. A claim that runs out frees the row again, for instance
// after a crash.
constexpr std::string_view kClaim =
    "UPDATE mail_queue SET claimed_until = :until WHERE id = :id AND status = 'pending' "
    "AND (claimed_until IS NULL OR claimed_until < :now)";
constexpr std::string_view kLoad = "SELECT uuid, recipient, subject, body_text, attempts FROM mail_queue WHERE id = :id";
// A message's body (sign-in links, codes) is kept only until it is sent or given up on.
constexpr std::string_view kSent =
    "UPDATE mail_queue SET status = 'sent', sent_at = :now, claimed_until = NULL, body_text = '' WHERE id = :id";
constexpr std::string_view kFailed =
    "UPDATE mail_queue SET attempts = attempts + 1, last_error = :error, next_attempt_at = :next, "
    "claimed_until = NULL, status = :status, "
    "body_text = CASE WHEN :status2 = 'failed' THEN '' ELSE body_text END WHERE id = :id";
constexpr int kMaxAttempts = 10;
constexpr std::int64_t kClaimMs = 5 * 60 * 1000;
}  // namespace

Queue::Queue(db::Database& db, std::unique_ptr<Transport> transport) : db_(db), transport_(std::move(transport)) {}
Queue::~Queue() { stop(); }

// Writes on the caller's connection, so inside a transaction the mail is queued only if that
// transaction commits.
void Queue::enqueue(db::Conn& c, std::optional<std::int64_t> accountId, const Message& m) {
  const auto now = nowMs();
  c.insert(kInsert, {{"uuid", newUuid()}, {"account", accountId}, {"to", m.to}, {"subject", m.subject},
                     {"text", m.text}, {"now", now}, {"now2", now}});
}

void Queue::notify() {
  {
    std::lock_guard lk(mu_);
    wake_ = true;
  }
  cv_.notify_one();
}

int Queue::deliverDue() {
  auto c = db_.lease();
  const auto now = nowMs();
  int sent = 0;
  for (const auto& due : c.query(kDue, {{"now", now}, {"now2", now}})) {
    const auto id = due.integer("id");
    if (c.exec(kClaim, {{"until", now + kClaimMs}, {"id", id}, {"now", now}}) != 1) continue;  // another server has it
    const auto row = c.queryOne(kLoad, {{"id", id}});
    if (!row) continue;
    const Message m{row->text("recipient"), row->text("subject"), row->text("body_text")};
    try {
      // The id comes from the row's uuid, so every retry of a mail carries the same one.
      transport_->deliver(m, row->text("uuid") + "@ferrovex");
      c.exec(kSent, {{"now", nowMs()}, {"id", id}});
      ++sent;
    } catch (const std::exception& e) {
      const auto attempts = row->integer("attempts") + 1;
      // The wait doubles with each failure: 2 minutes after the first, 4 after the second, 256
      // after the eighth; the ninth would give 512 and is cut to 6 hours.
      const auto delay = std::min<std::int64_t>(60'000LL << std::min<std::int64_t>(attempts, 10), 6 * 3600'000LL);
      spdlog::warn("mail {} not delivered (attempt {}): {}", row->text("uuid"), attempts, e.what());
      c.exec(kFailed, {{"error", std::string(e.what()).substr(0, 500)}, {"next", nowMs() + delay},
                       {"status", attempts >= kMaxAttempts ? "failed" : "pending"},
                       {"status2", attempts >= kMaxAttempts ? "failed" : "pending"}, {"id", id}});
    }
  }
  return sent;
}

void Queue::start() {
  thread_ = std::thread([this] {
    while (!stop_) {
      // An exception leaving the thread function would end the whole process, so a failed pass is
      // logged and tried again.
      try {
        deliverDue();
      } catch (const std::exception& e) {
        spdlog::warn("mail queue: {}", e.what());
      }
      std::unique_lock lk(mu_);
      // Wakes after 2 seconds at the latest, which also finds retries that have come due. A
      // notify() during delivery is not lost, since wake_ stays set until this wait sees it.
      cv_.wait_for(lk, std::chrono::seconds(2), [this] { return wake_ || stop_; });
      wake_ = false;
    }
  });
}

// Waits for a pass in progress to finish. A second call, as from the destructor, finds nothing to
// join.
void Queue::stop() {
  stop_ = true;
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

}  // namespace fx::mail
