#pragma once
// SQL for product import jobs. Statements a request makes are scoped to one workspace; the runner's
// own (claiming, progress) go by the job's id.
#include "db/database.h"

#include <optional>
#include <string>
#include <vector>

namespace fx::catalogue::import_sql {

struct Progress {
  std::int64_t processed = 0, errors = 0, created = 0, updated = 0;
  std::string rowErrors = "[]";  // JSON list of the first {row, message}
};

std::int64_t insert(db::Conn& c, std::int64_t accountId, const std::string& uuid, std::optional<std::int64_t> userId,
                    const std::string& file, const std::string& mapping, bool updateExisting, std::int64_t total);
std::optional<db::Row> byUuid(db::Conn& c, std::int64_t accountId, const std::string& uuid);
// Jobs still processing that no server holds, or whose server has not been heard of since `staleBefore`.
std::vector<std::int64_t> claimable(db::Conn& c, std::int64_t staleBefore);
// Takes the job for `owner` unless another server holds it still.
bool claim(db::Conn& c, std::int64_t id, const std::string& owner, std::int64_t staleBefore);
std::optional<db::Row> load(db::Conn& c, std::int64_t id);
// Writes the progress while `owner` holds the job; false when it no longer does.
bool progress(db::Conn& c, std::int64_t id, const std::string& owner, const Progress& p);
void finish(db::Conn& c, std::int64_t id, const std::string& owner, const std::string& status,
            const std::optional<std::string>& error);
// Lets go of a job for another server (or the next start) to resume.
void release(db::Conn& c, std::int64_t id, const std::string& owner);

// A point inside the transaction to go back to when one row fails.
void savepoint(db::Conn& c);
void keepSavepoint(db::Conn& c);
void backToSavepoint(db::Conn& c);

}  // namespace fx::catalogue::import_sql
