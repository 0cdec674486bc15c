#pragma once
// The global search: the groups the modules answer, each with up to ten matches.
#include "core/json.h"
#include "db/database.h"

#include <string>

namespace fx::workspace {

// Every group of the answer: the three the interface always shows, then any other a module
// answers; empty when no module answers it or nothing matches.
json::object search(db::Database& db, std::int64_t accountId, const std::string& text);

}  // namespace fx::workspace
