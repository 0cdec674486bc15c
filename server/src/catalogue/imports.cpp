/*
 * Checks CSV uploads, queues them as import jobs and runs those jobs on a background thread. The
 * check and the job read rows and judge them through the same helpers, so their rules stay alike.
 * startImport stores the text and mapping and wakes the runner, whose loop claims one job at a
 * time. Each batch commits its products together with its progress, which lets a stopped job
 * resume by skipping the rows already counted. mu_ guards the stop and wake flags; the job's
 * lasting state is in the database.
 */
#include "catalogue/imports.h"

#include "catalogue/import_repository.h"
#include "catalogue/product_csv.h"
#include "core/csv.h"
#include "core/error.h"
#include "core/ids.h"
#include "core/time.h"

#include <spdlog/spdlog.h>

namespace fx::catalogue {
namespace {

constexpr std::size_t kListed = 1000;      // errors and preview rows a check answers
constexpr std::size_t kKeptErrors = 100;   // row errors a job keeps
constexpr std::int64_t kMaxRows = 200'000;

// An upload as text, its separator and header.
struct Upload {
  std::string text;
  char separator = ',';
  std::vector<std::string> header;
};

// Takes the first record that is not blank as the header. eachRow skips the header by the same
// rule, so the two must change together.
Upload readUpload(std::string_view bytes) {
  Upload u;
  u.text = csv::toUtf8(bytes);
  u.separator = csv::detectSeparator(u.text);
  csv::Reader reader(u.text, u.separator);
  csv::Record r;
  while (reader.next(r))
    if (!r.blank()) {
      u.header = r.fields;
      break;
    }
  if (u.header.empty()) invalid("file", "ERR_FILE_EMPTY");
  return u;
}

// Calls fn(record) for each data row (the header and blank rows left out).
template <class Fn>
void eachRow(const Upload& u, Fn&& fn) {
  csv::Reader reader(u.text, u.separator);
  csv::Record r;
  bool header = true;
  while (reader.next(r)) {
    if (r.blank()) continue;
    if (header) {
      header = false;
      continue;
    }
    if (!fn(r)) return;
  }
}

json::array mappingJson(const Mapping& m) {
  json::array out;
  for (const auto& f : m) out.emplace_back(f);
  return out;
}

// The first refusal of a row about to be imported, or nothing: its own errors, then what the
// workspace's products make of it.
std::optional<std::string> refusal(const ImportRow& row, const std::optional<std::int64_t>& existing,
                                   bool updateExisting) {
  if (!row.errors.empty()) return row.errors.front();
  // Without updateExisting a match is a refusal, and whether the row carries a code decides which
  // message it gets.
  if (existing && !updateExisting) return std::string(row.code ? "ERR_PRODUCT_CODE_EXISTS" : "ERR_PRODUCT_BARCODE_EXISTS");
  // A new product needs a name; a row that updates one may leave it out.
  if (!existing && !row.name) return std::string("ERR_NAME_REQUIRED");
  return std::nullopt;
}

}  // namespace

// thread_ is declared last in the class, so owner_, the mutex and the flags exist before loop()
// starts using them.
ImportRunner::ImportRunner(db::Database& db) : db_(db), owner_(newUuid()), thread_([this] { loop(); }) {}

// Blocks until the thread ends: a job in the middle of a full batch completes that batch before it
// sees stop_ and is released.
ImportRunner::~ImportRunner() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void ImportRunner::wake() {
  {
    std::lock_guard lock(mu_);
    wake_ = true;
  }
  cv_.notify_all();
}

// Looks for the next job at once after working one, and otherwise waits. A wake() that arrives
// during runOne stays in wake_, so the wait ends immediately; the two-second limit also finds jobs
// queued or left by other servers.
void ImportRunner::loop() {
  while (true) {
    bool worked = false;
    try {
      worked = runOne();
    } catch (const std::exception& e) {
      // Before the migrations have made the table, or while the database is away: the next round.
      spdlog::debug("import jobs: {}", e.what());
    }
    std::unique_lock lock(mu_);
    if (stop_) return;
    if (worked) continue;
    cv_.wait_for(lock, std::chrono::seconds(2), [this] { return wake_ || stop_; });
    wake_ = false;
    if (stop_) return;
  }
}

// Claims the first job it can get, and ends that lease before work takes its own. A job that
// throws is marked failed and not retried; if that write throws too, loop() catches it and the job
// stays claimed until its heartbeat is stale.
bool ImportRunner::runOne() {
  // With the clock at 100,000 ms, a heartbeat before 70,000 ms is stale.
  const auto staleBefore = nowMs() - std::chrono::milliseconds(kStaleAfter).count();
  std::optional<std::int64_t> job;
  {
    auto c = db_.lease();
    for (const auto id : import_sql::claimable(c, staleBefore))
      if (import_sql::claim(c, id, owner_, staleBefore)) {
        job = id;
        break;
      }
  }
  if (!job) return false;
  try {
    work(*job);
  } catch (const std::exception& e) {
    spdlog::error("import job {} failed: {}", *job, e.what());
    auto c = db_.lease();
    import_sql::finish(c, *job, owner_, "failed", std::string("ERR_IMPORT_FAILED"));
  }
  return true;
}

void ImportRunner::work(std::int64_t jobId) {
  const auto job = [&] {
    auto c = db_.lease();
    return import_sql::load(c, jobId);
  }();
  if (!job) return;
  const auto accountId = job->integer("account_id");
  const auto userId = job->optInteger("user_id");
  const bool updateExisting = job->flag("update_existing");
  const auto upload = readUpload(job->text("file"));
  Mapping mapping;
  const auto fields = parseOr(job->text("mapping"), json::array{});
  // An entry that is not a string becomes an ignored column; dropping it would shift later fields
  // onto the wrong columns.
  for (const auto& f : fields.as_array())
    mapping.emplace_back(f.is_string() ? std::string(f.as_string()) : std::string(kIgnoreField));
  import_sql::Progress p{job->integer("processed"), job->integer("errors"), job->integer("created"),
                         job->integer("updated")};
  auto rowErrors = parseOr(job->text("row_errors"), json::array{}).as_array();

  // The rows not done yet, in batches, each with its progress in its transaction.
  const auto done = p.processed;
  std::int64_t seen = 0;
  std::vector<csv::Record> batch;
  // Writes one batch in one transaction. False means owner_ no longer holds the job: it returns
  // before the commit, and work then leaves the job alone.
  auto flush = [&]() -> bool {
    auto c = db_.lease();
    db::Tx tx(c);
    for (const auto& record : batch) {
      const auto row = readImportRow(record, mapping, upload.header.size());
      std::optional<std::string> failure;
      // A savepoint for each row lets a failed one be undone without losing the rows before it in
      // the batch.
      import_sql::savepoint(c);
      try {
        const auto existing = row.errors.empty() ? matchProduct(c, accountId, row) : std::nullopt;
        failure = refusal(row, existing, updateExisting);
        if (!failure) {
          applyImportRow(c, accountId, userId, existing, row);
          // Counted once applyImportRow has returned, so a row that throws adds to errors and not
          // here.
          ++(existing ? p.updated : p.created);
        }
      } catch (const ApiError& e) {
        failure = e.what();
      } catch (const db::UniqueViolation&) {
        failure = "ERR_PRODUCT_CODE_EXISTS";
      }
      if (failure) {
        import_sql::backToSavepoint(c);
        ++p.errors;
        if (rowErrors.size() < kKeptErrors)
          rowErrors.push_back(json::object{{"row", record.row}, {"message", *failure}});
      }
      // Runs for failed rows too, since going back leaves the savepoint in place. They also count
      // as processed, so a resumed job does not repeat them.
      import_sql::keepSavepoint(c);
      ++p.processed;
    }
    p.rowErrors = json::serialize(rowErrors);
    if (!import_sql::progress(c, jobId, owner_, p)) return false;  // another server took it over
    tx.commit();
    batch.clear();
    return true;
  };
  bool held = true, stopped = false;
  eachRow(upload, [&](const csv::Record& r) {
    // With 400 rows done, rows 1 to 400 are passed over and the batch starts at row 401. done
    // stays fixed while flush raises p.processed.
    if (seen++ < done) return true;
    batch.push_back(r);
    if (batch.size() < kBatch) return true;
    held = flush();
    std::lock_guard lock(mu_);
    stopped = stop_;
    return held && !stopped;
  });
  if (held && !stopped && !batch.empty()) held = flush();
  if (!held) return;
  auto c = db_.lease();
  // If the stop came with the last full batch, the next holder finds no rows left and just marks
  // the job completed.
  if (stopped) import_sql::release(c, jobId, owner_);
  else import_sql::finish(c, jobId, owner_, "completed", std::nullopt);
}

json::object checkImport(db::Database& db, std::int64_t accountId, std::string_view file, bool updateExisting) {
  const auto upload = readUpload(file);
  const auto mapping = proposeMapping(upload.header);
  std::int64_t total = 0, valid = 0;
  json::array errors, preview;
  auto c = db.lease();
  eachRow(upload, [&](const csv::Record& record) {
    if (++total > kMaxRows) invalid("file", "ERR_IMPORT_TOO_MANY_ROWS");
    const auto row = readImportRow(record, mapping, upload.header.size());
    const auto existing = row.errors.empty() ? matchProduct(c, accountId, row) : std::nullopt;
    const auto failure = refusal(row, existing, updateExisting);
    // The list stops at kListed, but the counts go on through the whole file.
    if (failure && errors.size() < kListed) errors.push_back(json::object{{"row", record.row}, {"message", *failure}});
    if (!failure) ++valid;
    if (preview.size() < kListed) {
      json::object cells;
      // A short row gets empty strings for its missing cells; cells beyond the header are left
      // out.
      for (std::size_t i = 0; i < upload.header.size(); ++i)
        cells[upload.header[i]] = i < record.fields.size() ? record.fields[i] : std::string();
      cells["_row"] = record.row;
      cells["_status"] = existing ? "update" : "create";
      if (failure) cells["_error"] = *failure;
      preview.push_back(std::move(cells));
    }
    return true;
  });
  json::object fieldMapping;
  // Of two columns with the same name, the first keeps its field here.
  for (std::size_t i = 0; i < upload.header.size(); ++i)
    if (!fieldMapping.contains(upload.header[i])) fieldMapping[upload.header[i]] = mapping[i];
  json::array columns;
  for (const auto& h : upload.header) columns.emplace_back(h);
  return json::object{
      {"isValid", total > 0 && valid == total},
      {"summary", {{"totalRows", total}, {"validRows", valid}, {"invalidRows", total - valid}}},
      {"errors", std::move(errors)},
      {"preview", std::move(preview)},
      {"fieldMapping", std::move(fieldMapping)},
      {"columns", std::move(columns)},
  };
}

// Counts the rows before storing anything, so an upload over kMaxRows leaves no job behind.
json::object startImport(db::Database& db, ImportRunner& runner, const Principal& p, std::string_view file,
                         const std::string& mapping, bool updateExisting) {
  const auto upload = readUpload(file);
  const auto columns = mapping.empty() ? proposeMapping(upload.header) : readMapping(mapping, upload.header);
  std::int64_t total = 0;
  eachRow(upload, [&](const csv::Record&) {
    if (++total > kMaxRows) invalid("file", "ERR_IMPORT_TOO_MANY_ROWS");
    return true;
  });
  const auto uuid = newUuid();
  db::inTransaction(db, [&](db::Conn& c) {
    return import_sql::insert(c, p.accountId, uuid, p.userId, upload.text, json::serialize(mappingJson(columns)),
                              updateExisting, total);
  });
  // Comes after the transaction, so the runner can find the new row when it looks.
  runner.wake();
  return json::object{{"jobId", uuid}, {"status", "processing"}};
}

// The lookup includes the workspace, so a job of another one is answered like an unknown id.
json::object importStatus(db::Database& db, std::int64_t accountId, const std::string& jobId) {
  auto c = db.lease();
  const auto r = import_sql::byUuid(c, accountId, jobId);
  if (!r) notFound("ERR_IMPORT_JOB_NOT_FOUND");
  return json::object{
      {"jobId", r->text("uuid")},
      {"status", r->text("status")},
      {"progress", {{"processed", r->integer("processed")}, {"total", r->integer("total")}, {"errors", r->integer("errors")}}},
      {"result", {{"created", r->integer("created")}, {"updated", r->integer("updated")}}},
      {"error", orNull(r->optText("error"))},
      {"errors", parseOr(r->text("row_errors"), json::array{})},
  };
}

}  // namespace fx::catalogue
