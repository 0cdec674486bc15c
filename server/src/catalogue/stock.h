#pragma once
// Stock as a ledger: every change of a product's quantity is a signed movement (type, reason, user,
// time), and the quantity is the sum of the movements, written in the same transaction as each one.
// Work orders (lines created and deleted) and purchasing (receipts) record theirs with recordMovement.
#include "core/json.h"
#include "core/money.h"
#include "db/database.h"

#include <optional>
#include <string>

namespace fx::catalogue {

enum class Movement { ENTRY_CREATED, ENTRY_DELETED, ADJUSTMENT, PURCHASE_ORDER_RECEIVED };
std::string_view movementName(Movement m);

// The largest quantity a product holds, either way (1e12 units).
inline constexpr Money kMaxQuantity = Money::fromUnits(1'000'000'000'000 * Money::kScale);

// Adds `change` to the product's quantity and records the movement, on the caller's connection and
// inside its transaction; the quantity is changed in the database (quantity = quantity + change), so
// concurrent movements add up. Movements other than adjustments leave an untracked product alone and
// answer false. Refused: a product not in the workspace (NOT_FOUND, ERR_PRODUCT_NOT_FOUND), a quantity
// leaving the range (VALIDATION, ERR_QUANTITY_MAX_VALUE).
bool recordMovement(db::Conn& c, std::int64_t accountId, std::int64_t productId, Movement type, Money change,
                    const std::optional<std::string>& reason, std::optional<std::int64_t> userId);

// The latest movements of a product, newest first: {list: [...]}.
json::object movements(db::Database& db, std::int64_t accountId, std::int64_t productId, int limit);
// Tracked products at or under their minimum, with the quantity to order to reach the maximum (or the
// minimum when there is none; at least 1) and the last cost known.
json::array lowStock(db::Database& db, std::int64_t accountId);

}  // namespace fx::catalogue
