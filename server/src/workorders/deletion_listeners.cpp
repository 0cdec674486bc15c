/*
 * Keeps a process-wide table of named listeners behind one mutex, filled by addDeletionListener
 * and walked in name order by worksheetDeleted.
 */
#include "workorders/deletion_listeners.h"

#include <spdlog/spdlog.h>

#include <map>
#include <mutex>
#include <utility>

namespace fx::workorders {
namespace {

struct Listeners {
  std::mutex m;
  std::map<std::string, DeletionListener> byName;
};

// Built on the first call, so it is ready whenever registration happens.
Listeners& listeners() {
  static Listeners l;
  return l;
}

}  // namespace

void addDeletionListener(const std::string& name, DeletionListener listener) {
  std::lock_guard lock(listeners().m);
  if (listener) listeners().byName[name] = std::move(listener);
  else listeners().byName.erase(name);
}

void worksheetDeleted(const std::string& accountUuid, const std::string& worksheetUuid) {
  // The calls run on a copy, outside the lock, so a listener may itself add or remove listeners
  // without deadlock.
  std::map<std::string, DeletionListener> copy;
  {
    std::lock_guard lock(listeners().m);
    copy = listeners().byName;
  }
  for (const auto& [name, listener] : copy) {
    try {
      listener(accountUuid, worksheetUuid);
    } catch (const std::exception& e) {
      spdlog::error("after deleting work order {}, {} failed: {}", worksheetUuid, name, e.what());
    }
  }
}

}  // namespace fx::workorders
