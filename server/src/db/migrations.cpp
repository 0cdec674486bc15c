/*
 * Brings the schema up to date on one leased connection, running the built-in scripts in list
 * order and recording each version beside its changes.
 */
#include "db/migrations.h"

#include "core/time.h"

#include <spdlog/spdlog.h>

#include <set>

namespace fx::db {
namespace {
constexpr std::string_view kCreateTable =
    "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, name TEXT NOT NULL, "
    "applied_at BIGINT NOT NULL)";
constexpr long long kLockKey = 0x466572726f766578;  // one lock for every server of this database
}  // namespace

void migrate(Database& db) {
  auto c = db.lease();
  const bool pg = c.dialect() == Dialect::postgresql;
  // Taken before the table is created, so that even this first step is done in turn.
  if (pg) c.exec("SELECT pg_advisory_lock(:k)", {{"k", kLockKey}});
  try {
    c.exec(kCreateTable);
    for (const auto& m : embeddedMigrations(c.dialect())) {
      Tx tx(c);
      // Read under the lock, so a server that waited sees what another has recorded.
      if (c.queryOne("SELECT version FROM schema_migrations WHERE version = :v", {{"v", m.version}})) continue;
      c.script(m.sql);
      c.exec("INSERT INTO schema_migrations (version, name, applied_at) VALUES (:v, :n, :t)",
             {{"v", m.version}, {"n", std::string(m.name)}, {"t", nowMs()}});
      tx.commit();
      spdlog::info("applied migration {}", m.name);
    }
  } catch (...) {
    // The lock belongs to the session and outlives any transaction.
    if (pg) c.exec("SELECT pg_advisory_unlock(:k)", {{"k", kLockKey}});
    throw;
  }
  if (pg) c.exec("SELECT pg_advisory_unlock(:k)", {{"k", kLockKey}});
}

}  // namespace fx::db
