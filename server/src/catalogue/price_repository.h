#pragma once
// SQL for price records. Every statement is scoped to one workspace.
#include "catalogue/price.h"
#include "db/database.h"

namespace fx::catalogue::price_sql {

// The columns priceJson reads, from a prices table under `alias`, named with `prefix`.
std::string columns(const std::string& alias, const std::string& prefix = "price_");
std::int64_t insert(db::Conn& c, std::int64_t accountId, const Price& p);
// False when the price is not one of the workspace's.
bool update(db::Conn& c, std::int64_t accountId, std::int64_t id, const Price& p);
bool remove(db::Conn& c, std::int64_t accountId, std::int64_t id);
// A record's own price as a request sets it: a price replaces the figures of `current` (whatever id
// the body names) or becomes a new record; none removes `current`. Answers the id the record keeps.
std::optional<std::int64_t> saveOwn(db::Conn& c, std::int64_t accountId, std::optional<std::int64_t> current,
                                    const std::optional<Price>& price);

}  // namespace fx::catalogue::price_sql
