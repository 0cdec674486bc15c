#pragma once
// SQL for categories and manufacturers. Every statement is scoped to one workspace; SYSTEM
// manufacturers (no workspace) are read by all.
#include "db/database.h"

#include <functional>
#include <optional>
#include <string>

namespace fx::catalogue::label_sql {

enum class Label { category, manufacturer };

void each(db::Conn& c, Label l, std::int64_t accountId, const std::function<void(const db::Row&)>& fn);
std::optional<db::Row> byName(db::Conn& c, Label l, std::int64_t accountId, const std::string& name);
std::optional<db::Row> byId(db::Conn& c, Label l, std::int64_t accountId, std::int64_t id);
std::int64_t insert(db::Conn& c, Label l, std::int64_t accountId, const std::string& name);

}  // namespace fx::catalogue::label_sql
