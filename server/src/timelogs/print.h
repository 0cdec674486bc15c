#pragma once
// The printed time log: the logs of the list's filters, or the selected ones when ids are given,
// oldest first, under the title with the period and the work order's number, then the total of their
// durations; the workshop's name and the printing time in the footer.
#include "core/file_store.h"
#include "core/principal.h"
#include "db/database.h"
#include "timelogs/timelogs.h"

#include <string>

namespace fx::timelogs {

struct PrintedTimeLog {
  std::string pdf;
  std::string fileName;
};

// The list's address query: userUuid (or uuid), startDate, endDate, worksheetUuid (or workorder),
// worksheetId (the number the title shows), ids (comma-separated; when given, the logs printed are
// those of the caller's workspace among them, whatever the filters). Paging, sorting and anything else
// the address carries are ignored.
PrintedTimeLog timelogDocument(db::Database& db, const FileStore& files, const Principal& p, const Query& query);

}  // namespace fx::timelogs
