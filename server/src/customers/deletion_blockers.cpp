/*
 * Keeps one process-wide table of deletion checks behind a mutex and runs those that concern a
 * given record.
 */
#include "customers/deletion_blockers.h"

#include <map>
#include <mutex>
#include <utility>

namespace fx::customers {
namespace {

struct Blockers {
  std::mutex m;
  // Sorted by kind, then name, so codes come out in name order, whatever the order of
  // registration.
  std::map<std::pair<Deletion, std::string>, DeletionBlocker> byName;
};

Blockers& blockers() {
  static Blockers b;
  return b;
}

}  // namespace

void addDeletionBlocker(Deletion of, const std::string& name, DeletionBlocker blocker) {
  std::lock_guard lock(blockers().m);
  if (blocker) blockers().byName[{of, name}] = std::move(blocker);
  else blockers().byName.erase({of, name});
}

std::vector<std::string> deletionBlockers(Deletion of, db::Conn& c, std::int64_t accountId, std::int64_t id) {
  std::map<std::pair<Deletion, std::string>, DeletionBlocker> copy;
  {
    // The checks run on a copy, so database work never holds the lock.
    std::lock_guard lock(blockers().m);
    copy = blockers().byName;
  }
  std::vector<std::string> codes;
  for (const auto& [key, blocker] : copy)
    if (key.first == of)
      if (auto code = blocker(c, accountId, id)) codes.push_back(std::move(*code));
  return codes;
}

}  // namespace fx::customers
