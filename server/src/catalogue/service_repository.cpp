/*
 * Holds the SQL for services and their product links, and turns service rows into JSON. byId and
 * page share one column list and one FROM clause, so serviceJson can read the rows of both. insert
 * and update share their field parameters, while price and links are written by separate calls
 * once the id is known. update, setPrice, remove and replaceLinks match by service id alone, so
 * their callers must first make sure the service belongs to the account.
 */
#include "catalogue/service_repository.h"

#include "catalogue/price.h"
#include "catalogue/price_repository.h"
#include "core/time.h"

namespace fx::catalogue::service_sql {
namespace {

// The price columns use the alias `pr`, which kFrom defines, so the two strings only work
// together.
const std::string kSelect =
    "SELECT s.id, s.name, s.description, s.is_preset, s.show_public, s.parent_id, s.category_id, "
    "c.name AS category_name, s.created_at, s.updated_at, " +
    price_sql::columns("pr");
// Left joins keep services that have no category or price. The text ends inside the WHERE clause,
// so further conditions can be appended with AND, as byId does.
const std::string kFrom =
    "FROM services s LEFT JOIN product_categories c ON c.id = s.category_id "
    "LEFT JOIN prices pr ON pr.id = s.price_id WHERE s.account_id = :account";

// created_at and updated_at take the same :now, so they are equal on a new service. price_id is
// not set here; setPrice does that.
constexpr std::string_view kInsert =
    "INSERT INTO services (account_id, name, description, is_preset, show_public, parent_id, category_id, "
    "created_at, updated_at) VALUES (:account, :name, :description, :preset, :public, :parent, :category, :now, "
    ":now) RETURNING id";
// Replaces all the editable fields at once, but leaves created_at and price_id as they are.
constexpr std::string_view kUpdate =
    "UPDATE services SET name = :name, description = :description, is_preset = :preset, show_public = :public, "
    "parent_id = :parent, category_id = :category, updated_at = :now WHERE id = :id";
constexpr std::string_view kSetPrice = "UPDATE services SET price_id = :price WHERE id = :id";
constexpr std::string_view kDelete = "DELETE FROM services WHERE id = :id";
constexpr std::string_view kParent = "SELECT parent_id FROM services WHERE id = :id AND account_id = :account";
constexpr std::string_view kDeleteLinks = "DELETE FROM service_products WHERE service_id = :service";
constexpr std::string_view kInsertLink =
    "INSERT INTO service_products (service_id, product_id, default_quantity, position) "
    "VALUES (:service, :product, :quantity, :position)";
// The price joined here is the product's own, not that of the service. Ordering by service and
// position returns the links in the order replaceLinks stored them.
const std::string kLinks =
    "SELECT sp.service_id, sp.product_id, sp.default_quantity, p.id, p.name, p.code, " + price_sql::columns("pr") +
    " FROM service_products sp JOIN services s ON s.id = sp.service_id JOIN products p ON p.id = sp.product_id "
    "LEFT JOIN prices pr ON pr.id = p.price_id WHERE s.account_id = :account AND s.id BETWEEN :from AND :to "
    "ORDER BY sp.service_id, sp.position";
constexpr std::string_view kLinking =
    "SELECT s.id, s.name FROM service_products sp JOIN services s ON s.id = sp.service_id "
    "WHERE s.account_id = :account AND sp.product_id = :product ORDER BY lower(s.name), s.id";
// The statement reaches the account through the services table, so links held by services of other
// accounts stay.
constexpr std::string_view kUnlink =
    "DELETE FROM service_products WHERE product_id = :product "
    "AND service_id IN (SELECT id FROM services WHERE account_id = :account)";
constexpr std::string_view kCount = "SELECT COUNT(*) AS n FROM services WHERE account_id = :account";

// The names must match the placeholders in both kInsert and kUpdate. Each caller adds the one that
// differs: "account" for an insert, "id" for an update.
db::Params fieldParams(const ServiceFields& f) {
  return {{"name", f.name},         {"description", f.description}, {"preset", f.isPreset}, {"public", f.showPublic},
          {"parent", f.parentId},   {"category", f.categoryId},     {"now", nowMs()}};
}

// Name or description containing the text.
void searchFilter(const db::Condition& cond, db::SqlFilter& out) {
  const auto text = cond.text();
  // An empty search adds no condition, so it narrows nothing.
  if (!text.empty()) out.add(out.containsAny({"s.name", "s.description"}, text));
}

}  // namespace

// The lambda builds the list once, on the first call; later calls return the same object, so the
// reference stays valid.
const db::ListSpec& listSpec() {
  static const db::ListSpec spec = [] {
    db::ListSpec s;
    // These expressions use the aliases of kFrom and must change along with it. "search" has no
    // column because searchFilter builds its condition over two of them.
    s.filters = {{"isPreset", "s.is_preset", db::Kind::boolean},
                 {"showPublic", "s.show_public", db::Kind::boolean},
                 {"category", "s.category_id", db::Kind::integer},
                 {"parentId", "s.parent_id", db::Kind::integer},
                 {"name", "s.name", db::Kind::text},
                 {"search", "", db::Kind::text, searchFilter}};
    // Names sort by their lower-case form, so "brakes" and "Brakes" rank as equal; the tie-break
    // on id then keeps their order the same from page to page.
    s.sorts = {{"name", "lower(s.name)"},
               {"isPreset", "s.is_preset"},
               {"price", "pr.value_per_unit"},
               {"createdAt", "s.created_at"},
               {"updatedAt", "s.updated_at"}};
    s.defaultSort = "s.id";  // creation order: a new service comes last, as the list shows it
    s.tieBreak = "s.id";
    s.defaultLimit = 1000;
    s.maxLimit = 1000;
    return s;
  }();
  return spec;
}

std::optional<db::Row> byId(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  // The space is added here because kSelect ends and kFrom begins without one.
  return c.queryOne(kSelect + " " + kFrom + " AND s.id = :id", {{"account", accountId}, {"id", id}});
}

std::int64_t insert(db::Conn& c, std::int64_t accountId, const ServiceFields& f) {
  auto p = fieldParams(f);
  p.emplace_back("account", accountId);
  return c.insert(kInsert, p);
}

void update(db::Conn& c, std::int64_t id, const ServiceFields& f) {
  auto p = fieldParams(f);
  p.emplace_back("id", id);
  c.exec(kUpdate, p);
}

void setPrice(db::Conn& c, std::int64_t id, std::optional<std::int64_t> priceId) {
  c.exec(kSetPrice, {{"price", priceId}, {"id", id}});
}

void remove(db::Conn& c, std::int64_t id) { c.exec(kDelete, {{"id", id}}); }

// Empty means either no parent or no such service in the account. saveService calls byId first, so
// there it can only mean no parent.
std::optional<std::int64_t> parentOf(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  const auto r = c.queryOne(kParent, {{"id", id}, {"account", accountId}});
  return r ? r->optInteger("parent_id") : std::nullopt;
}

// Deletes the old links and writes the new ones, numbering positions from 0: products 9 and 4 get
// 0 and 1. Run it in a transaction, or a failure midway leaves the list incomplete. Duplicates are
// not filtered here; readLinks has already dropped them.
void replaceLinks(db::Conn& c, std::int64_t serviceId, const std::vector<LinkedProduct>& links) {
  c.exec(kDeleteLinks, {{"service", serviceId}});
  std::int64_t position = 0;
  for (const auto& l : links)
    c.exec(kInsertLink,
           {{"service", serviceId}, {"product", l.productId}, {"quantity", l.defaultQuantity}, {"position", position++}});
}

std::vector<db::Row> linksBetween(db::Conn& c, std::int64_t accountId, std::int64_t fromId, std::int64_t toId) {
  return c.query(kLinks, {{"account", accountId}, {"from", fromId}, {"to", toId}});
}

json::array linking(db::Conn& c, std::int64_t accountId, std::int64_t productId) {
  json::array out;
  c.each(kLinking, {{"account", accountId}, {"product", productId}},
         [&](const db::Row& r) { out.push_back(json::object{{"id", r.integer("id")}, {"name", r.text("name")}}); });
  return out;
}

void unlinkProduct(db::Conn& c, std::int64_t accountId, std::int64_t productId) {
  c.exec(kUnlink, {{"product", productId}, {"account", accountId}});
}

json::object page(db::Conn& c, std::int64_t accountId, const db::ListQuery& q) {
  // The items come back with empty linkedProducts; servicePage fills them in through withLinks.
  return db::pagedList(c, kSelect, kFrom, {{"account", accountId}}, q, listSpec(),
                       [](const db::Row& r) { return json::value(serviceJson(r)); });
}

std::int64_t count(db::Conn& c, std::int64_t accountId) {
  // COUNT without GROUP BY yields one row even when nothing matches, so the result can be used
  // without a check.
  return c.queryOne(kCount, {{"account", accountId}})->integer("n");
}

}  // namespace fx::catalogue::service_sql

namespace fx::catalogue {

// Needs the columns of kSelect. Category and price are null when their id is null, which is how
// the left joins show a missing one. linkedProducts starts as an empty list for withLinks to
// replace.
json::object serviceJson(const db::Row& r) {
  json::object o{
      {"id", r.integer("id")},
      {"name", r.text("name")},
      {"description", orNull(r.optText("description"))},
      {"isPreset", r.flag("is_preset")},
      {"showPublic", r.flag("show_public")},
      {"parentId", r.isNull("parent_id") ? json::value(nullptr) : json::value(r.integer("parent_id"))},
      {"categoryId", r.isNull("category_id") ? json::value(nullptr) : json::value(r.integer("category_id"))},
      {"category", r.isNull("category_id") ? json::value(nullptr)
                                           : json::value(json::object{{"id", r.integer("category_id")},
                                                                      {"name", r.text("category_name")}})},
      {"price", r.isNull("price_id") ? json::value(nullptr) : json::value(priceJson(r))},
      {"linkedProducts", json::array{}},
      {"createdAt", isoUtc(r.integer("created_at"))},
      {"updatedAt", isoUtc(r.integer("updated_at"))},
  };
  return o;
}

}  // namespace fx::catalogue
