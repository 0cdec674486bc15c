/*
 * Reads product requests, checks them against the workspace and writes them together with their
 * price, supplier links and stock. A body is read into a ProductInput before the transaction
 * starts; saveProduct then does the checks and writes on the caller's connection, and productOn
 * reads the result back through the same connection. Stock is not written directly: a new quantity
 * becomes a movement for the difference. The hooks to linked services are the one state shared
 * between requests, kept behind a mutex and copied out before use.
 */
#include "catalogue/product_service.h"

#include "catalogue/labels.h"
#include "catalogue/price_repository.h"
#include "catalogue/stock.h"
#include "core/error.h"
#include "core/ids.h"
#include "core/text.h"
#include "core/validation.h"

#include <map>
#include <mutex>
#include <set>

namespace fx::catalogue {
namespace {

// The mutex guards links; reach them through currentLinks and setServiceLinks, which take it.
struct Links {
  std::mutex m;
  ServiceLinks links;
};

Links& serviceLinks() {
  static Links l;
  return l;
}

// Returns a copy, so the callbacks run without the mutex held and a slow one does not block other
// requests.
ServiceLinks currentLinks() {
  std::lock_guard lock(serviceLinks().m);
  return serviceLinks().links;
}

// An id given as `categoryId` or as `category: {id}`; null or absent is none.
std::optional<std::int64_t> idOf(BodyReader& in, const json::value& body, std::string_view field,
                                 std::string_view object) {
  // The plain field wins; the nested object is looked at only when the field gives nothing. So
  // categoryId 4 with category {id: 9} gives 4.
  const json::value* v = in.raw(field);
  if (!v) {
    const auto* o = body.is_object() ? body.as_object().if_contains(object) : nullptr;
    if (o && o->is_object()) v = o->as_object().if_contains("id");
    // {id: null} means no link, not a wrong type.
    if (v && v->is_null()) v = nullptr;
  }
  if (!v) return std::nullopt;
  const auto id = asInt64(*v);
  if (!id) in.fail(field, "ERR_" + codePath(field) + "_INVALID_TYPE_NUMBER");
  return id;
}

// A stock quantity may be negative, down to -kMaxQuantity; a threshold (minimum or maximum) may
// not. An out-of-range value is still returned, so the caller must run in.check() before using it.
std::optional<Money> quantityOf(BodyReader& in, std::string_view field, bool threshold) {
  const auto q = in.money(field);
  if (!q) return q;
  if (*q > kMaxQuantity || *q < -kMaxQuantity) in.fail(field, "ERR_" + codePath(field) + "_MAX_VALUE");
  else if (threshold && q->negative()) in.fail(field, "ERR_" + codePath(field) + "_MIN_VALUE");
  return q;
}

// Keeps the links in the order sent, each supplier once and at most one preferred. Problems are
// noted on the reader, so several can be reported together.
std::vector<SupplierLink> readSuppliers(BodyReader& in, const json::value& list) {
  std::vector<SupplierLink> out;
  if (!list.is_array()) {
    in.fail("suppliers", "ERR_SUPPLIERS_INVALID_TYPE_ARRAY");
    return out;
  }
  // Holds lowered uuids, so the same supplier written in another case counts as a repeat. The
  // first entry stays, and a preferred flag on a later repeat is ignored.
  std::set<std::string> seen;
  bool preferred = false;
  for (const auto& item : list.as_array()) {
    if (!item.is_object()) continue;
    const auto uuid = lower(trim(textOf(item.as_object(), "supplierUuid")));
    if (uuid.empty()) continue;  // a link still being filled in
    if (!isUuid(uuid)) {
      in.fail("suppliers", "ERR_INVALID_SUPPLIERUUID");
      continue;
    }
    if (!seen.insert(uuid).second) continue;
    const auto* flag = item.as_object().if_contains("isPreferred");
    // Only a JSON true counts, and only the first one: flags false, true, true leave just the
    // second link preferred.
    const bool isPreferred = flag && flag->is_bool() && flag->get_bool() && !preferred;
    preferred = preferred || isPreferred;
    // A long supplier name is cut, not refused.
    out.push_back({uuid, utf8Prefix(textOf(item.as_object(), "supplierName"), 255), isPreferred});
  }
  return out;
}

}  // namespace

// Reads through the given connection, so inside a transaction it sees the changes just made there.
json::object productOn(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  const auto r = product_sql::byId(c, accountId, id);
  if (!r) notFound("ERR_PRODUCT_NOT_FOUND");
  return withSuppliers(c, accountId, json::array{productJson(*r)}).at(0).as_object();
}

// Checks the form of a body without touching the database. Omitted fields take their empty or
// default value, and an update writes those too: leaving out the code clears it. Quantity, price
// and suppliers differ, as omitting them leaves the stored ones alone.
ProductInput readProductInput(const json::value& body) {
  BodyReader in(body);
  ProductInput out;
  auto& f = out.fields;
  f.name = in.text("name", {.required = true, .max = 255, .requiredCode = "ERR_NAME_REQUIRED"}).value_or("");
  f.description = in.text("description", {.max = 10'000}).value_or("");
  // An empty text becomes no value, so products without a code or barcode do not clash with each
  // other in the checks of saveProduct.
  auto optionalText = [&](std::string_view field) -> std::optional<std::string> {
    auto t = in.text(field, {.max = 64});
    return t && !t->empty() ? t : std::nullopt;
  };
  f.code = optionalText("code");
  f.barcode = optionalText("barcode");
  f.manufacturerCode = optionalText("manufacturerCode");
  f.categoryId = idOf(in, body, "categoryId", "category");
  f.manufacturerId = idOf(in, body, "manufacturerId", "manufacturer");
  f.tracked = in.boolean("tracked").value_or(true);
  out.quantity = quantityOf(in, "quantity", false);
  f.minQuantity = quantityOf(in, "minQuantity", true);
  f.maxQuantity = quantityOf(in, "maxQuantity", true);
  // saveProduct touches the price only when this is set, so a body without the key keeps the
  // current price.
  out.priceGiven = in.has("price");
  out.price = readPrice(in, "price");
  // An absent list leaves the links as they are; an empty list removes them all.
  if (const auto* s = in.raw("suppliers")) out.suppliers = readSuppliers(in, *s);
  if (auto reason = in.text("stockAdjustmentReason", {.max = 500}); reason && !reason->empty())
    out.adjustmentReason = std::move(reason);
  // Must come last, after every field has had the chance to note its errors.
  in.check();
  return out;
}

// Creates when existing is empty, updates otherwise. Run it in a transaction: a refusal can come
// after some rows were written, and only a rollback undoes those.
std::int64_t saveProduct(db::Conn& c, std::int64_t accountId, std::optional<std::int64_t> userId,
                         std::optional<std::int64_t> existing, const ProductInput& in) {
  const auto& f = in.fields;
  // Ids in the body come from the caller, so they must be shown to belong to this workspace before
  // they are linked.
  if (f.categoryId && !hasCategory(c, accountId, *f.categoryId)) invalid("categoryId", "ERR_CATEGORY_NOT_FOUND");
  if (f.manufacturerId && !hasManufacturer(c, accountId, *f.manufacturerId))
    invalid("manufacturerId", "ERR_MANUFACTURER_NOT_FOUND");
  // A product may keep its own code: when product 7 is updated, holder 7 equals existing and
  // passes. On creation existing is empty, so any holder is a conflict.
  if (f.code)
    if (const auto holder = product_sql::byCode(c, accountId, *f.code); holder && holder != existing)
      conflict("ERR_PRODUCT_CODE_EXISTS");
  if (f.barcode)
    if (const auto holder = product_sql::byBarcode(c, accountId, *f.barcode); holder && holder != existing)
      conflict("ERR_PRODUCT_BARCODE_EXISTS");

  std::int64_t id = 0;
  // Stays zero for a new product, so its opening stock is recorded as a movement for the full
  // quantity.
  Money current;
  std::optional<std::int64_t> priceId;
  try {
    if (existing) {
      // Locks before reading the quantity, so that the difference recorded below is not based on a
      // stock another request is changing. It also proves the product belongs to the workspace
      // before the update, which goes by id alone.
      const auto stock = product_sql::lockedStock(c, accountId, *existing);
      if (!stock) notFound("ERR_PRODUCT_NOT_FOUND");
      id = *existing;
      current = Money::fromUnits(stock->integer("quantity"));
      priceId = stock->optInteger("price_id");
      product_sql::update(c, id, f);
    } else {
      id = product_sql::insert(c, accountId, f);
    }
  } catch (const db::UniqueViolation&) {  // another request took the code or barcode meanwhile
    conflict(f.code ? "ERR_PRODUCT_CODE_EXISTS" : "ERR_PRODUCT_BARCODE_EXISTS");
  }

  // The product's current price id goes in, and the id that comes back is linked; for a new
  // product there is none to pass.
  if (in.priceGiven) product_sql::setPrice(c, id, price_sql::saveOwn(c, accountId, priceId, in.price));
  if (in.suppliers) product_sql::replaceSuppliers(c, id, *in.suppliers);
  // Stock 10 with a wanted 7 records -3; a new product with 5 records +5. An unchanged quantity
  // records nothing, so saving a form again adds no movement.
  if (in.quantity && *in.quantity != current) {
    // A reason is needed only to change the stock of an existing, tracked product. Tracking is
    // taken from the new fields, so switching it off in the same request lifts the demand.
    if (existing && f.tracked && !in.adjustmentReason)
      invalid("stockAdjustmentReason", "ERR_STOCK_ADJUSTMENT_REASON_REQUIRED");
    recordMovement(c, accountId, id, Movement::ADJUSTMENT, *in.quantity - current, in.adjustmentReason, userId);
  }
  return id;
}

json::object getProduct(db::Database& db, std::int64_t accountId, std::int64_t id) {
  auto c = db.lease();
  return productOn(c, accountId, id);
}

// The body is read first, so a malformed one is refused without opening a transaction.
json::object createProduct(db::Database& db, const Principal& p, const json::value& body) {
  const auto in = readProductInput(body);
  return db::inTransaction(db, [&](db::Conn& c) {
    return productOn(c, p.accountId, saveProduct(c, p.accountId, p.userId, std::nullopt, in));
  });
}

// Passing id as existing makes saveProduct update; an unknown id ends in ERR_PRODUCT_NOT_FOUND.
json::object updateProduct(db::Database& db, const Principal& p, std::int64_t id, const json::value& body) {
  const auto in = readProductInput(body);
  return db::inTransaction(db, [&](db::Conn& c) { return productOn(c, p.accountId, saveProduct(c, p.accountId, p.userId, id, in)); });
}

// Removes a product and its price in one transaction. A product linked to services is refused
// unless force is set.
void deleteProduct(db::Database& db, std::int64_t accountId, std::int64_t id, bool force) {
  const auto links = currentLinks();
  db::inTransaction(db, [&](db::Conn& c) {
    // The locked row also supplies the price id, which cannot be read any more once the product is
    // gone.
    const auto stock = product_sql::lockedStock(c, accountId, id);
    if (!stock) notFound("ERR_PRODUCT_NOT_FOUND");
    // With no hook installed, the product counts as unlinked.
    const auto linked = links.linked ? links.linked(c, accountId, id) : json::array{};
    // The conflict carries the linked services, so the caller can show them and ask again with
    // force.
    if (!linked.empty() && !force)
      throw ApiError(ErrorType::CONFLICT, "PRODUCT_LINKED_TO_SERVICES",
                     json::object{{"code", "PRODUCT_LINKED_TO_SERVICES"}, {"linkedServices", linked}})
          .withCode("PRODUCT_LINKED_TO_SERVICES");
    // Unlinks before the product row is removed, while the hook can still find it.
    if (!linked.empty() && links.unlink) links.unlink(c, accountId, id);
    product_sql::remove(c, id);  // its movements and supplier links go with it
    // The price goes after the product, whose row pointed at it.
    if (const auto priceId = stock->optInteger("price_id")) price_sql::remove(c, accountId, *priceId);
    return 0;
  });
}

json::object productPage(db::Database& db, std::int64_t accountId,
                         const std::vector<std::pair<std::string, std::string>>& query) {
  // Parsed before a connection is taken, so a refused query does not hold one.
  const auto q = db::parseListQuery(query, product_sql::listSpec());
  auto c = db.lease();
  auto page = product_sql::page(c, accountId, q);
  auto rows = withSuppliers(c, accountId, std::move(page.at("items").as_array()));
  return db::listWithPagination(page, std::move(rows));
}

// Fetches the links of all products together instead of with a query for each. Products without
// links keep the empty array from productJson. Each id should appear once, since its links are
// moved into the first match.
json::array withSuppliers(db::Conn& c, std::int64_t accountId, json::array products) {
  std::vector<std::int64_t> ids;
  for (const auto& p : products) ids.push_back(p.at("id").as_int64());
  std::map<std::int64_t, json::array> links;
  for (const auto& r : product_sql::suppliersOf(c, accountId, ids))
    links[r.integer("product_id")].push_back(json::object{{"supplierUuid", r.text("supplier_uuid")},
                                                          {"supplierName", r.optText("supplier_name").value_or("")},
                                                          {"isPreferred", r.flag("is_preferred")}});
  for (auto& p : products)
    if (auto it = links.find(p.at("id").as_int64()); it != links.end()) p.as_object()["suppliers"] = std::move(it->second);
  return products;
}

// The account is passed along, so a price of another workspace is reported as not found.
json::object deletePrice(db::Database& db, std::int64_t accountId, std::int64_t priceId) {
  return db::inTransaction(db, [&](db::Conn& c) {
    if (!price_sql::remove(c, accountId, priceId)) notFound("ERR_PRICE_NOT_FOUND");
    // No invoice keeps prices yet: nothing to copy.
    return json::object{{"success", true}, {"copiedForInvoices", false}};
  });
}

// Replaces all hooks at once. A deletion already running keeps the copy it took at its start.
void setServiceLinks(ServiceLinks links) {
  std::lock_guard lock(serviceLinks().m);
  serviceLinks().links = std::move(links);
}

}  // namespace fx::catalogue
