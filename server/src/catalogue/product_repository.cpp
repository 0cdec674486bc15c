/*
 * Builds and runs the SQL for products and turns the rows into JSON. Full reads share kSelect and
 * kFrom, so a row from byId, eachOf or page has the columns productJson needs. Writes share
 * fieldParams, and neither insert nor update sets a stock quantity from the caller. update,
 * setPrice, remove and replaceSuppliers go by product id alone, so the caller must first know the
 * id belongs to the workspace, as lockedStock establishes. Several of these calls make up one
 * change, so they belong in the caller's transaction.
 */
#include "catalogue/product_repository.h"

#include "catalogue/price_repository.h"
#include "core/text.h"
#include "core/time.h"

namespace fx::catalogue::product_sql {
namespace {

// Column aliases are the names productJson reads; the price columns come from price_sql::columns
// so that priceJson can read the same row.
const std::string kSelect =
    "SELECT p.id, p.name, p.description, p.code, p.barcode, p.category_id, c.name AS category_name, "
    "p.manufacturer_id, m.name AS manufacturer_name, m.source AS manufacturer_source, p.manufacturer_code, "
    "p.tracked, p.quantity, p.min_quantity, p.max_quantity, p.last_cost_paid, p.created_at, p.updated_at, " +
    price_sql::columns("pr");
// Left joins keep a product that has no category, manufacturer or price. The text ends inside its
// WHERE clause, so callers append " AND ..." and must bind :account.
const std::string kFrom =
    "FROM products p LEFT JOIN product_categories c ON c.id = p.category_id "
    "LEFT JOIN manufacturers m ON m.id = p.manufacturer_id LEFT JOIN prices pr ON pr.id = p.price_id "
    "WHERE p.account_id = :account";

// Reads products alone, without the joins of kFrom, since lockedStock needs just this row.
constexpr std::string_view kStock =
    "SELECT quantity, tracked, price_id FROM products WHERE id = :id AND account_id = :account";
// The quantity starts at 0 whatever the input says; saveProduct then brings in an opening stock as
// a movement. One :now serves both dates, so they are equal on a new product.
constexpr std::string_view kInsert =
    "INSERT INTO products (account_id, name, name_key, description, code, barcode, category_id, manufacturer_id, "
    "manufacturer_code, tracked, quantity, min_quantity, max_quantity, created_at, updated_at) VALUES (:account, "
    ":name, :key, :description, :code, :barcode, :category, :manufacturer, :mcode, :tracked, 0, :min, :max, :now, "
    ":now) RETURNING id";
// Sets every editable column, so a field left empty in ProductFields is cleared in the row. The
// quantity and price are left out: they change through movements and setPrice.
constexpr std::string_view kUpdate =
    "UPDATE products SET name = :name, name_key = :key, description = :description, code = :code, barcode = :barcode, "
    "category_id = :category, manufacturer_id = :manufacturer, manufacturer_code = :mcode, tracked = :tracked, "
    "min_quantity = :min, max_quantity = :max, updated_at = :now WHERE id = :id";
constexpr std::string_view kSetPrice = "UPDATE products SET price_id = :price WHERE id = :id";
constexpr std::string_view kDelete = "DELETE FROM products WHERE id = :id";
constexpr std::string_view kByCode =
    "SELECT id FROM products WHERE account_id = :account AND code IS NOT NULL AND lower(code) = lower(:code)";
constexpr std::string_view kByBarcode = "SELECT id FROM products WHERE account_id = :account AND barcode = :barcode";
// Two rows are enough for byUniqueName to tell a single match from several.
constexpr std::string_view kByName =
    "SELECT id FROM products WHERE account_id = :account AND name_key = :key LIMIT 2";
constexpr std::string_view kDeleteSuppliers = "DELETE FROM product_suppliers WHERE product_id = :product";
constexpr std::string_view kInsertSupplier =
    "INSERT INTO product_suppliers (product_id, supplier_uuid, supplier_name, is_preferred) "
    "VALUES (:product, :uuid, :name, :preferred)";
// The join to products is what ties a link to the workspace. The text stops at IN, and suppliersOf
// appends the list.
constexpr std::string_view kSuppliers =
    "SELECT s.product_id, s.supplier_uuid, s.supplier_name, s.is_preferred FROM product_suppliers s "
    "JOIN products p ON p.id = s.product_id WHERE p.account_id = :account AND s.product_id IN ";
constexpr std::string_view kCount = "SELECT COUNT(*) AS n FROM products WHERE account_id = :account";
// The filters read products' own columns only: the count needs no join.
constexpr std::string_view kCountFrom = "FROM products p WHERE p.account_id = :account";

// Large id lists go in slices, within what both engines bind in one statement.
constexpr std::size_t kSlice = 500;

// Parameters shared by kInsert and kUpdate. Each caller adds the one that differs: account for an
// insert, id for an update.
db::Params fieldParams(const ProductFields& f) {
  // Thresholds are stored as whole units; a missing one is bound as null, not as 0, so "no
  // minimum" stays distinct from "minimum 0".
  auto units = [](const std::optional<Money>& m) { return m ? db::Value(m->units()) : db::Value(); };
  return {{"name", f.name},         {"key", lower(f.name)},           {"description", f.description},   {"code", f.code},
          {"barcode", f.barcode},   {"category", f.categoryId},        {"manufacturer", f.manufacturerId},
          {"mcode", f.manufacturerCode}, {"tracked", f.tracked},       {"min", units(f.minQuantity)},
          {"max", units(f.maxQuantity)}, {"now", nowMs()}};
}

// " (:i0, :i1, ...)" with the ids bound into params.
std::string inList(const std::vector<std::int64_t>& ids, std::size_t from, std::size_t to, db::Params& params) {
  // Names restart at i0 for each slice: ids 500 and 501 of a list give "(:i0, :i1)". The range
  // must hold at least one id, or the list would be an empty "()".
  std::string out = "(";
  for (auto i = from; i < to; ++i) {
    const auto name = "i" + std::to_string(i - from);
    out += (i == from ? ":" : ", :") + name;
    params.emplace_back(name, ids[i]);
  }
  return out + ")";
}

// Name, code, barcode or manufacturer's part number containing the text.
void searchFilter(const db::Condition& cond, db::SqlFilter& out) {
  const auto text = cond.text();
  // An empty search adds no condition, so it lists everything the other filters let through.
  if (!text.empty()) out.add(out.containsAny({"p.name", "p.code", "p.barcode", "p.manufacturer_code"}, text));
}

// tracked=true shows tracked products only; false the others.
void trackedFilter(const db::Condition& cond, db::SqlFilter& out) {
  const auto v = cond.text();
  // Any other value adds no condition, and both tracked and untracked products show.
  if (v == "true" || v == "1") out.add("p.tracked = 1");
  else if (v == "false" || v == "0") out.add("p.tracked = 0");
}

}  // namespace

// The filters, sorts and limits a product list accepts, built on first use and shared by parsing,
// listing and counting so that they agree.
const db::ListSpec& listSpec() {
  static const db::ListSpec spec = [] {
    db::ListSpec s;
    // Filters may name columns of p only, since page counts with kCountFrom, which has no joins.
    // Entries with an empty column build their condition in their own function.
    s.filters = {{"category", "p.category_id", db::Kind::integer},
                 {"manufacturer", "p.manufacturer_id", db::Kind::integer},
                 {"tracked", "", db::Kind::boolean, trackedFilter},
                 {"name", "p.name", db::Kind::text},
                 {"code", "p.code", db::Kind::text},
                 {"search", "", db::Kind::text, searchFilter}};
    // Sorts may use the joined tables c, m and pr, because they apply to the page query alone and
    // not to the count.
    s.sorts = {{"code", "lower(p.code)"},
               {"name", "p.name_key"},
               {"manufacturerName", "lower(m.name)"},
               {"categoryName", "lower(c.name)"},
               {"quantity", "p.quantity"},
               {"minQuantity", "p.min_quantity"},
               {"maxQuantity", "p.max_quantity"},
               {"price", "pr.value_per_unit"},
               {"createdAt", "p.created_at"},
               {"updatedAt", "p.updated_at"}};
    s.defaultSort = "p.name_key";
    // Many products can share a sort value, such as a quantity; the id then fixes their order, so
    // pages neither repeat nor skip rows for that reason.
    s.tieBreak = "p.id";
    s.defaultLimit = 1000;
    s.maxLimit = 1000;
    return s;
  }();
  return spec;
}

// The account condition makes another workspace's product look the same as a missing one.
std::optional<db::Row> byId(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  return c.queryOne(kSelect + " " + kFrom + " AND p.id = :id", {{"account", accountId}, {"id", id}});
}

// Call this before changing a product: it proves the id belongs to the workspace, and the quantity
// it returns stays true while the caller works out a stock difference.
std::optional<db::Row> lockedStock(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  return c.lockOne(kStock, {{"id", id}, {"account", accountId}});
}

std::int64_t insert(db::Conn& c, std::int64_t accountId, const ProductFields& f) {
  auto p = fieldParams(f);
  p.emplace_back("account", accountId);
  return c.insert(kInsert, p);
}

void update(db::Conn& c, std::int64_t id, const ProductFields& f) {
  auto p = fieldParams(f);
  p.emplace_back("id", id);
  c.exec(kUpdate, p);
}

// An empty priceId unlinks the price by writing null; the price row itself is not touched here.
void setPrice(db::Conn& c, std::int64_t id, std::optional<std::int64_t> priceId) {
  c.exec(kSetPrice, {{"price", priceId}, {"id", id}});
}

void remove(db::Conn& c, std::int64_t id) { c.exec(kDelete, {{"id", id}}); }

// Both sides are lowered in SQL, so "ab-1" finds "AB-1". Products without a code never match.
std::optional<std::int64_t> byCode(db::Conn& c, std::int64_t accountId, const std::string& code) {
  const auto r = c.queryOne(kByCode, {{"account", accountId}, {"code", code}});
  return r ? std::optional(r->integer("id")) : std::nullopt;
}

// Unlike a code, a barcode is compared exactly as stored.
std::optional<std::int64_t> byBarcode(db::Conn& c, std::int64_t accountId, const std::string& barcode) {
  const auto r = c.queryOne(kByBarcode, {{"account", accountId}, {"barcode", barcode}});
  return r ? std::optional(r->integer("id")) : std::nullopt;
}

// The name is lowered the same way as fieldParams fills name_key; the two must stay alike or names
// would stop matching.
std::optional<std::int64_t> byUniqueName(db::Conn& c, std::int64_t accountId, const std::string& name) {
  const auto rows = c.query(kByName, {{"account", accountId}, {"key", lower(name)}});
  return rows.size() == 1 ? std::optional(rows.front().integer("id")) : std::nullopt;
}

// Deletes all links before inserting the new ones, so an empty list leaves the product with none.
// Outside a transaction, a failed insert would lose the old links.
void replaceSuppliers(db::Conn& c, std::int64_t productId, const std::vector<SupplierLink>& links) {
  c.exec(kDeleteSuppliers, {{"product", productId}});
  for (const auto& l : links)
    c.exec(kInsertSupplier, {{"product", productId}, {"uuid", l.uuid}, {"name", l.name}, {"preferred", l.preferred}});
}

std::vector<db::Row> suppliersOf(db::Conn& c, std::int64_t accountId, const std::vector<std::int64_t>& productIds) {
  std::vector<db::Row> out;
  // For 1200 ids this runs three queries, over 0-499, 500-999 and 1000-1199. With no ids it runs
  // none, which also keeps inList from getting an empty range.
  for (std::size_t from = 0; from < productIds.size(); from += kSlice) {
    db::Params p{{"account", accountId}};
    const auto in = inList(productIds, from, std::min(productIds.size(), from + kSlice), p);
    c.each(std::string(kSuppliers) + in + " ORDER BY s.id", p, [&](const db::Row& r) { out.push_back(r); });
  }
  return out;
}

// Passes full product rows to fn one at a time, so a long list is not gathered in memory here. Ids
// of other workspaces are skipped by the account condition in kFrom.
void eachOf(db::Conn& c, std::int64_t accountId, const std::vector<std::int64_t>& ids,
            const std::function<void(const db::Row&)>& fn) {
  for (std::size_t from = 0; from < ids.size(); from += kSlice) {
    db::Params p{{"account", accountId}};
    const auto in = inList(ids, from, std::min(ids.size(), from + kSlice), p);
    c.each(kSelect + " " + kFrom + " AND p.id IN " + in + " ORDER BY p.name_key, p.id", p, fn);
  }
}

// Answers one page of products plus the totals over all pages. Suppliers are still empty in the
// items; productPage fills them in.
json::object page(db::Conn& c, std::int64_t accountId, const db::ListQuery& q) {
  auto items = db::listItems(c, kSelect, kFrom, {{"account", accountId}}, q, listSpec(),
                             [](const db::Row& r) { return json::value(productJson(r)); });
  // The same query and spec give the count the conditions the items are filtered by. Their
  // parameters are added to :account, which kCountFrom uses.
  const auto filter = db::compileFilters(q, listSpec(), c.dialect());
  db::Params p{{"account", accountId}};
  p.insert(p.end(), filter.params().begin(), filter.params().end());
  // COUNT returns a row even when nothing matches, so the result can be read without a check.
  const auto total = c.queryOne("SELECT COUNT(*) AS total " + std::string(kCountFrom) + filter.where(), p)->integer("total");
  // Rounds up: 2001 products at a limit of 1000 give (2001 + 999) / 1000 = 3 pages, and none give
  // 0. The limit must not be zero.
  return json::object{{"items", std::move(items)}, {"total", total}, {"page", q.page}, {"limit", q.limit},
                      {"totalPages", (total + q.limit - 1) / q.limit}};
}

std::int64_t count(db::Conn& c, std::int64_t accountId) {
  return c.queryOne(kCount, {{"account", accountId}})->integer("n");
}

}  // namespace fx::catalogue::product_sql

namespace fx::catalogue {

// Expects a row selected with kSelect. Missing texts become "", while a missing category or
// manufacturer becomes null.
json::object productJson(const db::Row& r) {
  auto money = [&](const char* column) { return moneyJson(r, column); };
  // Decides on the id, not the name, so an unset link gives null instead of an object with empty
  // values.
  auto label = [&](const char* id, const char* name) -> json::value {
    if (r.isNull(id)) return nullptr;
    return json::object{{"id", r.integer(id)}, {"name", r.text(name)}};
  };
  json::object o{
      {"id", r.integer("id")},
      {"name", r.text("name")},
      {"description", r.text("description")},
      {"code", r.optText("code").value_or("")},
      {"barcode", r.optText("barcode").value_or("")},
      {"category", label("category_id", "category_name")},
      {"manufacturer", label("manufacturer_id", "manufacturer_name")},
      {"manufacturerCode", r.optText("manufacturer_code").value_or("")},
      {"tracked", r.flag("tracked")},
      {"quantity", money("quantity")},
      {"minQuantity", money("min_quantity")},
      {"maxQuantity", money("max_quantity")},
      {"suppliers", json::array{}},
      {"lastCostPaid", money("last_cost_paid")},
      {"createdAt", isoUtc(r.integer("created_at"))},
      {"updatedAt", isoUtc(r.integer("updated_at"))},
  };
  // Without a manufacturer the value above is null, and as_object() on it would throw, hence the
  // test.
  if (!r.isNull("manufacturer_id")) o["manufacturer"].as_object()["source"] = r.text("manufacturer_source");
  // The price appears twice, as "price" and as the one entry of "prices". Without a price,
  // "prices" is an empty array and the "price" key is absent.
  json::array prices;
  if (!r.isNull("price_id")) {
    auto price = priceJson(r);
    // Copied here first, because the next line moves the price away.
    prices.push_back(json::object{{"price", price}});
    o["price"] = std::move(price);
  }
  o["prices"] = std::move(prices);
  return o;
}

}  // namespace fx::catalogue
