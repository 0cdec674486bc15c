#pragma once
// Inspections of a work order: started from a template whose sections they copy (later edits of the
// template change no started inspection), answered by automatic saves, completed once, and their
// findings (ATTENTION, URGENT) turned into the work order's task lines, each finding once.
//
// Answers are saved whole and often, and saves may arrive out of order: each answer carries the
// client's `revision` (a number that grows with every change of that answer), and an answer with a
// lower revision than the stored one is ignored. The general notes carry `notesRevision` alike.
#include "core/json.h"
#include "core/principal.h"
#include "db/database.h"

#include <cstdint>
#include <string>

namespace fx::inspections {

json::object worksheetInspections(db::Database& db, const Principal& p, const std::string& worksheetUuid);
json::object startInspection(db::Database& db, const Principal& p, const std::string& worksheetUuid, const json::value& body);
json::object getInspection(db::Database& db, const Principal& p, const std::string& worksheetUuid, const std::string& uuid);
// {responses, notes, notesRevision, status}: any of them; status COMPLETED once every checkpoint is
// answered (ERR_INSPECTION_INCOMPLETE). A completed inspection is read-only (ERR_INSPECTION_COMPLETED).
json::object saveInspection(db::Database& db, const Principal& p, const std::string& worksheetUuid, const std::string& uuid,
                            const json::value& body);
void deleteInspection(db::Database& db, const Principal& p, const std::string& worksheetUuid, const std::string& uuid);

// A checkpoint the uploaded file belongs to: checked before the upload, linked after it.
struct Checkpoint {
  std::int64_t sectionIndex = 0, itemIndex = 0;
};
void checkCheckpoint(db::Database& db, const Principal& p, const std::string& worksheetUuid, const std::string& uuid,
                     const Checkpoint& at);
void linkMedia(db::Database& db, const Principal& p, const std::string& worksheetUuid, const std::string& uuid,
               const Checkpoint& at, const std::string& mediaUuid);
// The uuids of the inspection's media with their checkpoints.
json::object mediaCheckpoints(db::Database& db, const Principal& p, const std::string& worksheetUuid, const std::string& uuid);

// Task lines for the findings: those named in `findings` ([{sectionIndex, itemIndex}]), else all.
// A finding that already has its line is skipped. {list: the new lines, added, skipped}.
json::object addFindingLines(db::Database& db, const Principal& p, const std::string& worksheetUuid, const std::string& uuid,
                             const json::value& body);

}  // namespace fx::inspections
