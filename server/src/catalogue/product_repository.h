#pragma once
// SQL for products and their supplier links. Every statement is scoped to one workspace.
#include "catalogue/price.h"
#include "core/json.h"
#include "db/database.h"
#include "db/list_query.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fx::catalogue {

struct SupplierLink {
  std::string uuid;
  std::string name;
  bool preferred = false;
};

// What a product is made of, the stock aside (its quantity moves through the ledger only).
struct ProductFields {
  std::string name, description;
  std::optional<std::string> code, barcode, manufacturerCode;
  std::optional<std::int64_t> categoryId, manufacturerId;
  bool tracked = true;
  std::optional<Money> minQuantity, maxQuantity;
};

namespace product_sql {
// A product with its category, manufacturer and price.
std::optional<db::Row> byId(db::Conn& c, std::int64_t accountId, std::int64_t id);
// The product's quantity, tracking and price, its row locked until the transaction ends.
std::optional<db::Row> lockedStock(db::Conn& c, std::int64_t accountId, std::int64_t id);
std::int64_t insert(db::Conn& c, std::int64_t accountId, const ProductFields& f);
void update(db::Conn& c, std::int64_t id, const ProductFields& f);
void setPrice(db::Conn& c, std::int64_t id, std::optional<std::int64_t> priceId);
void remove(db::Conn& c, std::int64_t id);
// The product holding this code (any case) or barcode in the workspace.
std::optional<std::int64_t> byCode(db::Conn& c, std::int64_t accountId, const std::string& code);
std::optional<std::int64_t> byBarcode(db::Conn& c, std::int64_t accountId, const std::string& barcode);
// The one product of the workspace with this name (any case); nothing when none or several have it.
std::optional<std::int64_t> byUniqueName(db::Conn& c, std::int64_t accountId, const std::string& name);
void replaceSuppliers(db::Conn& c, std::int64_t productId, const std::vector<SupplierLink>& links);
// product_id, supplier_uuid, supplier_name, is_preferred of the given products.
std::vector<db::Row> suppliersOf(db::Conn& c, std::int64_t accountId, const std::vector<std::int64_t>& productIds);
// The given products (of the workspace), in name order.
void eachOf(db::Conn& c, std::int64_t accountId, const std::vector<std::int64_t>& ids,
            const std::function<void(const db::Row&)>& fn);
json::object page(db::Conn& c, std::int64_t accountId, const db::ListQuery& q);
const db::ListSpec& listSpec();
std::int64_t count(db::Conn& c, std::int64_t accountId);
}  // namespace product_sql

// The product as the interface reads it, suppliers empty.
json::object productJson(const db::Row& r);

}  // namespace fx::catalogue
