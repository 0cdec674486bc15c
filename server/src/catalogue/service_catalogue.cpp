/*
 * Reads, saves and deletes catalogue services together with their price and linked products. A
 * write first turns the body into a ServiceInput, then saveService checks the references and
 * stores the parts, and serviceOn reads the result back in the same transaction for the answer.
 * Reads fetch the services first, then withLinks adds the products to the whole set.
 * linkProductsToServices hands the product side the two functions it needs to find and remove
 * these links.
 */
#include "catalogue/service_catalogue.h"

#include "catalogue/labels.h"
#include "catalogue/price.h"
#include "catalogue/price_repository.h"
#include "catalogue/product_repository.h"
#include "catalogue/product_service.h"
#include "catalogue/service_repository.h"
#include "core/error.h"
#include "core/validation.h"

#include <map>
#include <set>

namespace fx::catalogue {
namespace {

// Both limits are inclusive: 200 links and a quantity of 100,000 pass. The links are counted
// before duplicates are dropped.
constexpr std::size_t kMaxLinks = 200;
constexpr std::int64_t kMaxDefaultQuantity = 100'000;

// `priceGiven` and `links` let an update tell "leave it" from "clear it". Without priceGiven the
// price stays, and with it an empty `price` means none; absent links stay, while an empty list
// removes them all. `fields` has no such mark: an update writes all of it, so a description,
// parent or category left out is cleared.
struct ServiceInput {
  ServiceFields fields;
  bool priceGiven = false;
  std::optional<Price> price;
  std::optional<std::vector<LinkedProduct>> links;
};

// A positive whole id given as a number or as its text; nothing otherwise.
std::optional<std::int64_t> positiveId(const json::value& v) {
  // Money counts in units of 1/kScale, so a whole number leaves no remainder: 3 is 3 * kScale
  // units and gives 3, while 2.5 is refused.
  const auto m = Money::fromJson(v);
  if (!m || !m->positive() || m->units() % Money::kScale != 0) return std::nullopt;
  return m->units() / Money::kScale;
}

// An optional reference: a number, its text, {id}, or null/"" for none.
std::optional<std::int64_t> optionalRef(BodyReader& in, const json::value& body, std::string_view field,
                                        std::string_view object) {
  // The flat field wins over the nested object: with parentId 5 and parent {id: 9} the result is
  // 5. An object without an id counts as no reference.
  const json::value* v = in.raw(field);
  if (!v && body.is_object())
    if (const auto* o = body.as_object().if_contains(object); o && o->is_object()) v = o->as_object().if_contains("id");
  if (!v || v->is_null() || (v->is_string() && v->as_string().empty())) return std::nullopt;
  // A value that is present but unusable, such as 0, is a failure and not "none", so a mistyped
  // reference can't silently clear the stored one.
  const auto id = positiveId(*v);
  if (!id) in.fail(field, "ERR_" + codePath(field) + "_INVALID_TYPE_NUMBER");
  return id;
}

// Linked products as {productId, defaultQuantity} pairs (a missing quantity is 1), or bare product ids;
// a product named twice is linked once, first place and quantity kept.
std::vector<LinkedProduct> readLinks(BodyReader& in, std::string_view field, const json::value& list) {
  std::vector<LinkedProduct> out;
  if (!list.is_array()) {
    in.fail(field, "ERR_" + codePath(field) + "_INVALID_TYPE_ARRAY");
    return out;
  }
  // fail() only records the problem and reading goes on; check() in readServiceInput raises it
  // later.
  if (list.as_array().size() > kMaxLinks) in.fail(field, "ERR_" + codePath(field) + "_MAX_LENGTH");
  std::set<std::int64_t> seen;
  for (const auto& item : list.as_array()) {
    const json::value* idValue = &item;
    const json::value* quantity = nullptr;
    // productId is tried before id, so the entries that linkedProducts() writes into an answer can
    // be sent back unchanged.
    if (item.is_object()) {
      idValue = item.as_object().if_contains("productId");
      if (!idValue) idValue = item.as_object().if_contains("id");
      quantity = item.as_object().if_contains("defaultQuantity");
    }
    const auto id = idValue ? positiveId(*idValue) : std::nullopt;
    if (!id) {
      in.fail(field, "ERR_PRODUCT_ID_INVALID");
      continue;
    }
    std::int64_t q = 1;
    if (quantity && !quantity->is_null()) {
      // positiveId also serves for quantities, so they must be whole and at least 1.
      const auto n = positiveId(*quantity);
      if (!n || *n > kMaxDefaultQuantity) {
        in.fail(field, "ERR_DEFAULT_QUANTITY_INVALID");
        continue;
      }
      q = *n;
    }
    // insert() reports true only for an id not seen before: product 7 with quantity 2, then 7 with
    // 5, then 3 gives 7 with 2, followed by 3.
    if (seen.insert(*id).second) out.push_back({*id, q});
  }
  return out;
}

// Reads the whole body before check() raises what was found, so one answer can name several bad
// fields. If both link fields are sent, linkedProductIds is used and linkedProducts ignored.
ServiceInput readServiceInput(const json::value& body) {
  BodyReader in(body);
  ServiceInput out;
  auto& f = out.fields;
  f.name = in.text("name", {.required = true, .min = 1, .max = 255, .requiredCode = "ERR_NAME_REQUIRED"}).value_or("");
  if (auto d = in.text("description", {.max = 10'000}); d && !d->empty()) f.description = std::move(d);
  f.isPreset = in.boolean("isPreset").value_or(false);
  f.showPublic = in.boolean("showPublic").value_or(false);
  f.parentId = optionalRef(in, body, "parentId", "parent");
  f.categoryId = optionalRef(in, body, "categoryId", "category");
  // "price": a price record; null, "" or {} without any figure is no price.
  if (const auto* price = in.raw("price"); price && price->is_string() && price->as_string().empty()) {
    // Empty text never reaches readPrice; marking the price as given without a value makes
    // saveService store none.
    out.priceGiven = true;
  } else {
    out.priceGiven = in.has("price");
    out.price = readPrice(in, "price");
  }
  // Sent as linkedProductIds; the record's own linkedProducts is read the same way.
  for (const auto* field : {"linkedProductIds", "linkedProducts"})
    if (const auto* list = in.raw(field); list && !out.links) out.links = readLinks(in, field, *list);
  in.check();
  return out;
}

// `rows` may cover many services, so those of others are skipped. The query's order, by position
// within a service, is kept.
json::array linkedProducts(const std::vector<db::Row>& rows, std::int64_t serviceId) {
  json::array out;
  for (const auto& r : rows) {
    if (r.integer("service_id") != serviceId) continue;
    json::object product{{"id", r.integer("product_id")}, {"name", r.text("name")},
                         {"code", r.optText("code").value_or("")}, {"prices", json::array{}}};
    if (!r.isNull("price_id")) {
      // The same price goes into the `prices` list and into `price`. The copy has to come before
      // the move, which empties the variable.
      auto price = priceJson(r);
      product["prices"].as_array().push_back(json::object{{"price", price}});
      product["price"] = std::move(price);
    }
    out.push_back(json::object{{"productId", r.integer("product_id")},
                               {"defaultQuantity", r.integer("default_quantity")},
                               {"product", std::move(product)}});
  }
  return out;
}

// The services with their linked products, read in one query for the whole set.
json::array withLinks(db::Conn& c, std::int64_t accountId, json::array services) {
  // With no services the range below would stay at its starting values, from INT64_MAX to 0, so
  // the query is skipped.
  if (services.empty()) return services;
  std::int64_t from = INT64_MAX, to = 0;
  for (const auto& s : services) {
    from = std::min(from, s.at("id").as_int64());
    to = std::max(to, s.at("id").as_int64());
  }
  // The range can take in services outside the set: ids 4, 9 and 6 ask for 4 to 9, and
  // linkedProducts() drops the rows of 5, 7 and 8.
  const auto rows = service_sql::linksBetween(c, accountId, from, to);
  for (auto& s : services) s.as_object()["linkedProducts"] = linkedProducts(rows, s.at("id").as_int64());
  return services;
}

// Creates when `existing` is empty, otherwise updates. It runs several statements that belong
// together, so call it inside a transaction. Category, parent and products are checked against the
// account before the first write.
std::int64_t saveService(db::Conn& c, std::int64_t accountId, std::optional<std::int64_t> existing,
                         const ServiceInput& in) {
  const auto& f = in.fields;
  if (f.categoryId && !hasCategory(c, accountId, *f.categoryId)) invalid("categoryId", "ERR_CATEGORY_NOT_FOUND");
  if (f.parentId) {
    if (!service_sql::byId(c, accountId, *f.parentId)) invalid("parentId", "ERR_PARENT_NOT_FOUND");
    // One level of grouping: the parent is no child itself, and never the service or its own child.
    if (f.parentId == existing || service_sql::parentOf(c, accountId, *f.parentId))
      invalid("parentId", "ERR_PARENT_INVALID");
  }
  if (in.links)
    for (const auto& l : *in.links)
      if (!product_sql::byId(c, accountId, l.productId)) invalid("linkedProductIds", "ERR_PRODUCT_NOT_FOUND");

  std::optional<std::int64_t> priceId;
  std::int64_t id = 0;
  if (existing) {
    // service_sql::update matches by id alone, so this lookup is what keeps the update within the
    // account. It also yields the current price id for saveOwn.
    const auto row = service_sql::byId(c, accountId, *existing);
    if (!row) notFound("ERR_SERVICE_NOT_FOUND");
    priceId = row->optInteger("price_id");
    id = *existing;
    service_sql::update(c, id, f);
  } else {
    id = service_sql::insert(c, accountId, f);
  }
  // The price is set in its own step because a new service has no id until it is inserted, and
  // neither insert nor update touches price_id.
  if (in.priceGiven) service_sql::setPrice(c, id, price_sql::saveOwn(c, accountId, priceId, in.price));
  if (in.links) service_sql::replaceLinks(c, id, *in.links);
  return id;
}

}  // namespace

// Works on the caller's connection, so it sees what that transaction has just written. withLinks
// then gets a set of one, whose range starts and ends at this id.
json::object serviceOn(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  const auto r = service_sql::byId(c, accountId, id);
  if (!r) notFound("ERR_SERVICE_NOT_FOUND");
  return withLinks(c, accountId, json::array{serviceJson(*r)}).at(0).as_object();
}

json::object servicePage(db::Database& db, std::int64_t accountId,
                         const std::vector<std::pair<std::string, std::string>>& query) {
  // The query is parsed before a connection is leased, so a refused one takes none.
  const auto q = db::parseListQuery(query, service_sql::listSpec());
  auto c = db.lease();
  auto page = service_sql::page(c, accountId, q);
  auto rows = withLinks(c, accountId, std::move(page.at("items").as_array()));
  return db::listWithPagination(page, std::move(rows));
}

json::object getService(db::Database& db, std::int64_t accountId, std::int64_t id) {
  auto c = db.lease();
  return serviceOn(c, accountId, id);
}

json::object createService(db::Database& db, const Principal& p, const json::value& body) {
  // The body is read before the transaction starts, so a refused body never opens one.
  const auto in = readServiceInput(body);
  return db::inTransaction(
      db, [&](db::Conn& c) { return serviceOn(c, p.accountId, saveService(c, p.accountId, std::nullopt, in)); });
}

json::object updateService(db::Database& db, const Principal& p, std::int64_t id, const json::value& body) {
  const auto in = readServiceInput(body);
  return db::inTransaction(db, [&](db::Conn& c) { return serviceOn(c, p.accountId, saveService(c, p.accountId, id, in)); });
}

void deleteService(db::Database& db, std::int64_t accountId, std::int64_t id) {
  db::inTransaction(db, [&](db::Conn& c) {
    // The row is read first because its price id is needed after the service has been deleted.
    const auto r = service_sql::byId(c, accountId, id);
    if (!r) notFound("ERR_SERVICE_NOT_FOUND");
    service_sql::remove(c, id);  // its links and labour times go with it; its children lose their parent
    if (const auto priceId = r->optInteger("price_id")) price_sql::remove(c, accountId, *priceId);
    return 0;
  });
}

void linkProductsToServices() { setServiceLinks({service_sql::linking, service_sql::unlinkProduct}); }

}  // namespace fx::catalogue
