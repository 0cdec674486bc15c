/*
 * Holds the SQL that moves a product import job through one import_jobs row. insert leaves it
 * 'processing'; a runner lists candidates with claimable, takes one with claim, reads it with
 * load, then calls progress until finish or release. Those last three match on the owner as well
 * as the id, so a server that has lost the job changes nothing. The savepoint functions work
 * inside the caller's transaction.
 */
#include "catalogue/import_repository.h"

#include "core/time.h"

namespace fx::catalogue::import_sql {
namespace {

constexpr std::string_view kInsert =
    "INSERT INTO import_jobs (uuid, account_id, user_id, status, file, mapping, update_existing, total, created_at, "
    "updated_at) VALUES (:uuid, :account, :user, 'processing', :file, :mapping, :update, :total, :now, :now) "
    "RETURNING id";
constexpr std::string_view kByUuid =
    "SELECT id, uuid, status, total, processed, errors, created, updated, row_errors, error FROM import_jobs "
    "WHERE account_id = :account AND uuid = :uuid";
constexpr std::string_view kClaimable =
    "SELECT id FROM import_jobs WHERE status = 'processing' AND (owner IS NULL OR heartbeat_at < :stale) ORDER BY id";
// Repeats the test of kClaimable, since another server may have claimed the job after the list was
// read. Its owner and fresh heartbeat then make this update match no row, and claim returns false.
constexpr std::string_view kClaim =
    "UPDATE import_jobs SET owner = :owner, heartbeat_at = :now WHERE id = :id AND status = 'processing' "
    "AND (owner IS NULL OR heartbeat_at < :stale)";
constexpr std::string_view kLoad =
    "SELECT id, account_id, user_id, file, mapping, update_existing, processed, errors, created, updated, row_errors "
    "FROM import_jobs WHERE id = :id";
// Progress doubles as the heartbeat, so a job that keeps writing it does not go stale.
constexpr std::string_view kProgress =
    "UPDATE import_jobs SET processed = :processed, errors = :errors, created = :created, updated = :updated, "
    "row_errors = :rowErrors, heartbeat_at = :now, updated_at = :now WHERE id = :id AND owner = :owner";
// Clearing the owner does not reopen the job, because both claim queries also ask for status
// 'processing'.
constexpr std::string_view kFinish =
    "UPDATE import_jobs SET status = :status, error = :error, owner = NULL, updated_at = :now "
    "WHERE id = :id AND owner = :owner";
// Leaves the status at 'processing', so the job can be claimed at once, without waiting for its
// heartbeat to age.
constexpr std::string_view kRelease = "UPDATE import_jobs SET owner = NULL WHERE id = :id AND owner = :owner";

}  // namespace

std::int64_t insert(db::Conn& c, std::int64_t accountId, const std::string& uuid, std::optional<std::int64_t> userId,
                    const std::string& file, const std::string& mapping, bool updateExisting, std::int64_t total) {
  return c.insert(kInsert, {{"uuid", uuid}, {"account", accountId}, {"user", userId}, {"file", file},
                            {"mapping", mapping}, {"update", updateExisting}, {"total", total}, {"now", nowMs()}});
}

std::optional<db::Row> byUuid(db::Conn& c, std::int64_t accountId, const std::string& uuid) {
  return c.queryOne(kByUuid, {{"account", accountId}, {"uuid", uuid}});
}

std::vector<std::int64_t> claimable(db::Conn& c, std::int64_t staleBefore) {
  std::vector<std::int64_t> out;
  for (const auto& r : c.query(kClaimable, {{"stale", staleBefore}})) out.push_back(r.integer("id"));
  return out;
}

bool claim(db::Conn& c, std::int64_t id, const std::string& owner, std::int64_t staleBefore) {
  return c.exec(kClaim, {{"owner", owner}, {"now", nowMs()}, {"id", id}, {"stale", staleBefore}}) > 0;
}

std::optional<db::Row> load(db::Conn& c, std::int64_t id) { return c.queryOne(kLoad, {{"id", id}}); }

bool progress(db::Conn& c, std::int64_t id, const std::string& owner, const Progress& p) {
  return c.exec(kProgress, {{"processed", p.processed}, {"errors", p.errors}, {"created", p.created},
                            {"updated", p.updated}, {"rowErrors", p.rowErrors}, {"now", nowMs()}, {"id", id},
                            {"owner", owner}}) > 0;
}

void finish(db::Conn& c, std::int64_t id, const std::string& owner, const std::string& status,
            const std::optional<std::string>& error) {
  c.exec(kFinish, {{"status", status}, {"error", error}, {"now", nowMs()}, {"id", id}, {"owner", owner}});
}

void release(db::Conn& c, std::int64_t id, const std::string& owner) { c.exec(kRelease, {{"id", id}, {"owner", owner}}); }

void savepoint(db::Conn& c) { c.exec("SAVEPOINT import_row"); }
void keepSavepoint(db::Conn& c) { c.exec("RELEASE SAVEPOINT import_row"); }
// Undoes the row's statements but leaves the savepoint standing, so keepSavepoint is still due
// afterwards.
void backToSavepoint(db::Conn& c) { c.exec("ROLLBACK TO SAVEPOINT import_row"); }

}  // namespace fx::catalogue::import_sql
