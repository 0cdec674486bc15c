#pragma once
// Time worked on lines is recorded by another subsystem, which work orders do not name: it sets these
// once per server (from its routes). Until then a line has no time logged, nothing refuses a line's
// deletion for it, and finishing a task tells no one.
#include "core/json.h"
#include "core/money.h"
#include "db/database.h"

#include <functional>
#include <map>
#include <vector>

namespace fx::workorders {

struct LoggedTime {
  Money hours;      // the hours logged on the line
  json::array logs; // its logs, as their subsystem answers them
};

struct LineTime {
  // The time logged on each of the given lines of one workspace (lines without any may be absent).
  std::function<std::map<std::int64_t, LoggedTime>(db::Conn&, std::int64_t accountId,
                                                   const std::vector<std::int64_t>& entryIds)> logged;
  // Throws an ApiError when the line may not be deleted for the time recorded on it.
  std::function<void(db::Conn&, std::int64_t accountId, std::int64_t entryId)> beforeDelete;
  // A task of a work order has just moved into the DONE group, in the changing transaction.
  std::function<void(db::Conn&, std::int64_t accountId, std::int64_t entryId)> taskDone;
};

void setLineTime(LineTime t);

// What the lines' time source says, nothing when none is set.
std::map<std::int64_t, LoggedTime> loggedTime(db::Conn& c, std::int64_t accountId, const std::vector<std::int64_t>& ids);
void beforeLineDeleted(db::Conn& c, std::int64_t accountId, std::int64_t entryId);
void taskDone(db::Conn& c, std::int64_t accountId, std::int64_t entryId);

}  // namespace fx::workorders
