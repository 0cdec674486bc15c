#pragma once
// Products: the record's rules (a name; code and barcode unique in the workspace; category and
// manufacturer the workspace's; one preferred supplier), its price, its stock through the ledger, the
// list, deletion.
#include "catalogue/price.h"
#include "catalogue/product_repository.h"
#include "core/json.h"
#include "core/principal.h"
#include "db/database.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fx::catalogue {

// What a request or an import row asks of a product. Absent parts are left as they are on update.
struct ProductInput {
  ProductFields fields;
  std::optional<Money> quantity;
  bool priceGiven = false;  // `price` present: a price, or null to remove it
  std::optional<Price> price;
  std::optional<std::vector<SupplierLink>> suppliers;
  std::optional<std::string> adjustmentReason;
};

ProductInput readProductInput(const json::value& body);

json::object getProduct(db::Database& db, std::int64_t accountId, std::int64_t id);
// The product inside the caller's transaction (lines of work orders take it as their item).
json::object productOn(db::Conn& c, std::int64_t accountId, std::int64_t id);
json::object createProduct(db::Database& db, const Principal& p, const json::value& body);
json::object updateProduct(db::Database& db, const Principal& p, std::int64_t id, const json::value& body);
// Inside the caller's transaction (imports): creates the product, or updates `existing`; answers its id.
// A quantity that differs becomes an adjustment movement; a tracked product's needs a reason.
std::int64_t saveProduct(db::Conn& c, std::int64_t accountId, std::optional<std::int64_t> userId,
                         std::optional<std::int64_t> existing, const ProductInput& in);
// Refused with PRODUCT_LINKED_TO_SERVICES (details.linkedServices) while services link the product,
// unless forced: then it leaves those services too.
void deleteProduct(db::Database& db, std::int64_t accountId, std::int64_t id, bool force);
// {list, pagination: {page, total, totalPages, hasNext, hasPrev}}.
json::object productPage(db::Database& db, std::int64_t accountId,
                         const std::vector<std::pair<std::string, std::string>>& query);
// Deletes a price record of the workspace; {copiedForInvoices}.
json::object deletePrice(db::Database& db, std::int64_t accountId, std::int64_t priceId);
// The products with their supplier links.
json::array withSuppliers(db::Conn& c, std::int64_t accountId, json::array products);

// The services that link a product, answered by the subsystem that keeps services: `linked` lists them
// ({id, name}), `unlink` removes the product from them. Set once per server from that subsystem's
// routes; without it no service links any product.
struct ServiceLinks {
  std::function<json::array(db::Conn&, std::int64_t accountId, std::int64_t productId)> linked;
  std::function<void(db::Conn&, std::int64_t accountId, std::int64_t productId)> unlink;
};
void setServiceLinks(ServiceLinks links);

}  // namespace fx::catalogue
