#pragma once
// Product imports from CSV: a check of an upload (row errors, a preview, the proposed column mapping),
// then a job kept in the database and worked through in batches by an ImportRunner, with its progress
// written in each batch's transaction: a job whose server stopped is taken up where it was by the next
// server to look (at its start, or once the other server has been silent for a while).
#include "core/json.h"
#include "core/principal.h"
#include "db/database.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace fx::catalogue {

class ImportRunner {
 public:
  explicit ImportRunner(db::Database& db);
  // Lets go of the job in hand, for the next server to resume.
  ~ImportRunner();
  ImportRunner(const ImportRunner&) = delete;
  ImportRunner& operator=(const ImportRunner&) = delete;
  // A job was queued.
  void wake();

  // A server silent for this long has stopped: its jobs may be taken.
  static constexpr std::chrono::seconds kStaleAfter{30};
  static constexpr std::size_t kBatch = 200;

 private:
  void loop();
  bool runOne();
  void work(std::int64_t jobId);

  db::Database& db_;
  const std::string owner_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool wake_ = false, stop_ = false;
  std::thread thread_;
};

// The check of an upload: {isValid, summary: {totalRows, validRows, invalidRows}, errors: [{row,
// message}], preview: [rows by column, with _row and _status create/update], fieldMapping: {column:
// field}, columns}. Errors and preview hold the first 1,000.
json::object checkImport(db::Database& db, std::int64_t accountId, std::string_view file, bool updateExisting);
// Queues the import: {jobId}. Without a mapping, the proposed one.
json::object startImport(db::Database& db, ImportRunner& runner, const Principal& p, std::string_view file,
                         const std::string& mapping, bool updateExisting);
// {jobId, status, progress: {processed, total, errors}, result: {created, updated}, error, errors}.
json::object importStatus(db::Database& db, std::int64_t accountId, const std::string& jobId);

}  // namespace fx::catalogue
