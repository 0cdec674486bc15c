#pragma once
#include "db/database.h"

#include <string_view>
#include <vector>

namespace fx::db {

struct Migration {
  int version;
  std::string_view name;
  std::string_view sql;
};

// The numbered SQL files of server/migrations/<dialect>/, built into the program.
const std::vector<Migration>& embeddedMigrations(Dialect d);

// Applies every migration not yet applied, each in its own transaction, once. Several servers
// starting together on one PostgreSQL database take turns.
void migrate(Database& db);

// Takes the query planner's statistics again (SQLite; PostgreSQL's autovacuum keeps its own). SQLite
// keeps none by itself, and without them it may walk a workspace's index row by row where reading the
// table through is many times cheaper. Run at every start: a fraction of a second for 100,000 customers.
void refreshStatistics(Database& db);

}  // namespace fx::db
