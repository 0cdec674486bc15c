#pragma once
// The printed work order: page 1 the title with its number, the status row, the summary and the tasks
// over ruled lines; page 2 the parts; page 3 the media when there are any; a footer on every page. The
// blank form is the same pages with nothing filled in, to be written on by hand.
#include "core/file_store.h"
#include "core/principal.h"
#include "db/database.h"

#include <optional>
#include <string>

namespace fx::workorders {

struct PrintedDocument {
  std::string pdf;
  std::string fileName;  // for a download: the work order's number in the document language
};

// The work order of that uuid (ERR_WORKSHEET_NOT_FOUND outside the caller's workspace), or the blank
// form without one.
PrintedDocument worksheetDocument(db::Database& db, const FileStore& files, const Principal& p,
                                  const std::optional<std::string>& uuid);

}  // namespace fx::workorders
