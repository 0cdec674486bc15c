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

}  // namespace fx::db
