/*
 * Holds one set of callbacks for the whole process behind a mutex and passes questions about
 * lines' time on to them, doing nothing where a callback is not set.
 */
#include "workorders/line_time.h"

#include <mutex>
#include <utility>

namespace fx::workorders {
namespace {

struct Source {
  std::mutex m;
  LineTime t;
};

Source& source() {
  static Source s;
  return s;
}

// Returns a copy, so callbacks run after the lock is released and may themselves call setLineTime
// without a deadlock.
LineTime current() {
  std::lock_guard lock(source().m);
  return source().t;
}

}  // namespace

void setLineTime(LineTime t) {
  std::lock_guard lock(source().m);
  source().t = std::move(t);
}

std::map<std::int64_t, LoggedTime> loggedTime(db::Conn& c, std::int64_t accountId, const std::vector<std::int64_t>& ids) {
  const auto t = current();
  if (!t.logged || ids.empty()) return {};
  return t.logged(c, accountId, ids);
}

void beforeLineDeleted(db::Conn& c, std::int64_t accountId, std::int64_t entryId) {
  if (const auto t = current(); t.beforeDelete) t.beforeDelete(c, accountId, entryId);
}

void taskDone(db::Conn& c, std::int64_t accountId, std::int64_t entryId) {
  if (const auto t = current(); t.taskDone) t.taskDone(c, accountId, entryId);
}

}  // namespace fx::workorders
