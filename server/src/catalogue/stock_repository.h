#pragma once
// SQL for the stock ledger. Every statement is scoped to one workspace.
#include "core/money.h"
#include "db/database.h"

#include <functional>
#include <optional>
#include <string>

namespace fx::catalogue::stock_sql {

// quantity = quantity + change when the product is the workspace's, tracked unless `anyProduct`,
// and the result stays within +/- limit; false otherwise.
bool addToQuantity(db::Conn& c, std::int64_t accountId, std::int64_t productId, Money change, bool anyProduct,
                   Money limit);
void insertMovement(db::Conn& c, std::int64_t accountId, std::int64_t productId, std::string_view type, Money change,
                    const std::optional<std::string>& reason, std::optional<std::int64_t> userId);
// id, type, quantity, reason, created_at, fullname, username; newest first.
std::vector<db::Row> latest(db::Conn& c, std::int64_t accountId, std::int64_t productId, int limit);
void eachLow(db::Conn& c, std::int64_t accountId, const std::function<void(const db::Row&)>& fn);
// The sum of a product's movements (the ledger's own figure, for checks).
Money movementSum(db::Conn& c, std::int64_t accountId, std::int64_t productId);

}  // namespace fx::catalogue::stock_sql
