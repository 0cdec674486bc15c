/*
 * Stores customers, reads them back and shapes them as JSON. Reads that return a whole customer
 * share one SELECT and one FROM clause, which join the main address under an a_ prefix, so
 * customerJson can nest the address from the same row. Lists and searches go through the db list
 * helpers, steered by listSpec. Update, delete and the address link go by row id alone, so callers
 * must first resolve that id inside the workspace.
 */
#include "customers/customer_repository.h"

#include "core/text.h"
#include "core/time.h"
#include "customers/address_repository.h"

namespace fx::customers::customer_sql {
namespace {

// The a_ prefix keeps address columns apart from the customer's own. customerJson, search and
// updateCustomer read them by that prefix, so it must change in all of them together.
const std::string kSelect =
    "SELECT c.id, c.uuid, c.fullname, c.email, c.mobile, c.tax_id, c.type, c.created_at, c.updated_at, " +
    addressColumns("a", "a_");
// The LEFT JOIN keeps a customer whose address_id is still null. The text ends inside its WHERE,
// so callers can append " AND ..." or an ORDER BY.
const std::string kFrom = "FROM customers c LEFT JOIN addresses a ON a.id = c.address_id WHERE c.account_id = :account";

// address_id is left out because the address row needs the customer's id first; setMainAddress
// fills it in afterwards.
constexpr std::string_view kInsert =
    "INSERT INTO customers (uuid, account_id, fullname, email, mobile, mobile_digits, mobile_key, tax_id, type, "
    "created_at, updated_at) VALUES (:uuid, :account, :fullname, :email, :mobile, :digits, :key, :tax, :type, "
    ":created, :updated) RETURNING id";
constexpr std::string_view kUpdate =
    "UPDATE customers SET fullname = :fullname, email = :email, mobile = :mobile, mobile_digits = :digits, "
    "mobile_key = :key, tax_id = :tax, type = :type, updated_at = :updated WHERE id = :id";
constexpr std::string_view kDelete = "DELETE FROM customers WHERE id = :id";
constexpr std::string_view kSetMainAddress = "UPDATE customers SET address_id = :address WHERE id = :id";
constexpr std::string_view kByMobile = "SELECT id FROM customers WHERE account_id = :account AND mobile_key = :key";
constexpr std::string_view kCount = "SELECT COUNT(*) AS n FROM customers WHERE account_id = :account";

// The names must match the placeholders of both kInsert and kUpdate; each caller appends the
// values only its own statement has.
db::Params fieldParams(const CustomerFields& f) {
  return {{"fullname", f.fullname}, {"email", f.email},  {"mobile", f.mobile}, {"digits", f.mobileDigits},
          {"key", f.mobileKey},     {"tax", f.taxId},    {"type", f.type}};
}

// Name, e-mail or company containing the text, or a mobile number containing its digits.
void searchFilter(const db::Condition& cond, db::SqlFilter& out) {
  const auto text = cond.text();
  if (text.empty()) return;
  auto any = out.containsAny({"c.fullname", "c.email", "a.name"}, text);
  std::string digits;
  for (char ch : text)
    if (ch >= '0' && ch <= '9') digits.push_back(ch);
  // With three digits or more, the text is also compared with the stored digits: "(418) 555"
  // becomes 418555 and is sought as %418555%, whatever the punctuation. The parentheses keep the
  // OR together when other conditions are joined to it.
  if (digits.size() >= 3) any = "(" + any + " OR c.mobile_digits LIKE " + out.bind(db::Value("%" + digits + "%")) + ")";
  out.add(any);
}

}  // namespace

const db::ListSpec& listSpec() {
  // Built once, on the first call, and shared by parsing and querying afterwards.
  static const db::ListSpec spec = [] {
    db::ListSpec s;
    // The keys are the names a query may use, the second values the SQL they stand for. "search"
    // has no column of its own and is built by searchFilter.
    s.filters = {{"mobile", "c.mobile_digits", db::Kind::text},
                 {"fullname", "c.fullname", db::Kind::text},
                 {"email", "c.email", db::Kind::text},
                 {"type", "c.type", db::Kind::text},
                 {"createdAt", "c.created_at", db::Kind::instant},
                 {"search", "", db::Kind::text, searchFilter}};
    s.sorts = {{"fullname", "lower(c.fullname)"}, {"company", "LOWER(a.name)"},  {"createdAt", "c.created_at"},
               {"updatedAt", "c.updated_at"},      {"mobile", "c.mobile_digits"}, {"type", "c.type"}};
    s.defaultSort = "lower(c.fullname)";
    // Customers with equal sort values keep a fixed order, so a row does not move between pages.
    s.tieBreak = "c.id";
    return s;
  }();
  return spec;
}

std::optional<db::Row> byUuid(db::Conn& c, std::int64_t accountId, const std::string& uuid) {
  return c.queryOne(kSelect + " " + kFrom + " AND c.uuid = :uuid", {{"account", accountId}, {"uuid", uuid}});
}

std::int64_t insert(db::Conn& c, std::int64_t accountId, const std::string& uuid, const CustomerFields& f) {
  auto p = fieldParams(f);
  const auto now = nowMs();
  p.insert(p.end(), {{"uuid", uuid}, {"account", accountId}, {"created", now}, {"updated", now}});
  return c.insert(kInsert, p);
}

void update(db::Conn& c, std::int64_t id, const CustomerFields& f) {
  auto p = fieldParams(f);
  p.insert(p.end(), {{"updated", nowMs()}, {"id", id}});
  c.exec(kUpdate, p);
}

void remove(db::Conn& c, std::int64_t id) { c.exec(kDelete, {{"id", id}}); }

void setMainAddress(db::Conn& c, std::int64_t id, std::int64_t addressId) {
  c.exec(kSetMainAddress, {{"address", addressId}, {"id", id}});
}

std::optional<std::int64_t> byMobileKey(db::Conn& c, std::int64_t accountId, const std::string& key) {
  const auto r = c.queryOne(kByMobile, {{"account", accountId}, {"key", key}});
  return r ? std::optional(r->integer("id")) : std::nullopt;
}

void each(db::Conn& c, std::int64_t accountId, const std::function<void(const db::Row&)>& fn) {
  c.each(kSelect + " " + kFrom + " ORDER BY lower(c.fullname), c.id", {{"account", accountId}}, fn);
}

json::object page(db::Conn& c, std::int64_t accountId, const db::ListQuery& q) {
  // The kept total is asked for only when no filter is set, since filters change how many rows
  // count.
  return db::pagedList(c, kSelect, kFrom, {{"account", accountId}}, q, listSpec(),
                       [](const db::Row& r) { return json::value(customerJson(r)); }, {}, {},
                       q.filters.empty() ? db::keptTotal(c, accountId, "customers") : std::nullopt);
}

json::array search(db::Conn& c, std::int64_t accountId, const std::string& text, int limit) {
  db::ListQuery q;
  q.limit = limit;
  // Uses the same "search" filter a list query can name, so both find the same customers.
  q.filters.push_back({"search", db::Op::CONTAINS, {text}});
  return db::listItems(c, kSelect, kFrom, {{"account", accountId}}, q, listSpec(), [](const db::Row& r) {
    return json::value(json::object{{"uuid", r.text("uuid")}, {"fullname", r.text("fullname")},
                                    {"company", r.optText("a_name").value_or("")}, {"mobile", r.text("mobile")}});
  });
}

std::int64_t count(db::Conn& c, std::int64_t accountId) {
  // COUNT(*) gives a row even for a workspace without customers, so the result can be read
  // directly.
  return c.queryOne(kCount, {{"account", accountId}})->integer("n");
}

}  // namespace fx::customers::customer_sql

namespace fx::customers {

// Needs a row selected with kSelect. Missing e-mail, tax id and type become JSON null.
json::object customerJson(const db::Row& r) {
  return json::object{
      {"id", r.integer("id")},
      {"uuid", r.text("uuid")},
      {"fullname", r.text("fullname")},
      {"email", orNull(r.optText("email"))},
      {"mobile", r.text("mobile")},
      {"taxId", orNull(r.optText("tax_id"))},
      {"type", orNull(r.optText("type"))},
      {"address", addressJson(r, "a_")},
      {"createdAt", isoUtc(r.integer("created_at"))},
      {"updatedAt", isoUtc(r.integer("updated_at"))},
  };
}

}  // namespace fx::customers
