#pragma once
// SQL for the questions sent from the help dialog, and who sent them.
#include "db/database.h"

#include <optional>
#include <string>

namespace fx::workspace::contact_sql {

void insertMessage(db::Conn& c, std::int64_t accountId, std::int64_t userId, const std::string& uuid,
                   const std::string& message, std::int64_t now);
// username, email of a user of the workspace.
std::optional<db::Row> sender(db::Conn& c, std::int64_t accountId, std::int64_t userId);

}  // namespace fx::workspace::contact_sql
