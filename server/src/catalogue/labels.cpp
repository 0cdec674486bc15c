/*
 * Lists, adds and checks categories and manufacturers, with shared helpers that take the Label and
 * thin public functions that fix it. Adding reads the body first, then finds or creates the name
 * and reads the record back in one transaction. The list functions lease a connection of their
 * own, while the lookups by name and by id work on the caller's connection and so belong to its
 * transaction.
 */
#include "catalogue/labels.h"

#include "catalogue/label_repository.h"
#include "core/error.h"
#include "core/validation.h"

namespace fx::catalogue {
namespace {

using label_sql::Label;

// Only manufacturers show a source, since for categories it is the same constant in each row.
json::object labelJson(const db::Row& r, Label l) {
  json::object o{{"id", r.integer("id")}, {"name", r.text("name")}};
  if (l == Label::manufacturer) o["source"] = r.text("source");
  return o;
}

json::array all(db::Database& db, Label l, std::int64_t accountId) {
  auto c = db.lease();
  json::array out;
  label_sql::each(c, l, accountId, [&](const db::Row& r) { out.push_back(labelJson(r, l)); });
  return out;
}

// The record of that name, made when missing.
std::int64_t named(db::Conn& c, Label l, std::int64_t accountId, const std::string& name) {
  // The lookup ignores case, so "Brakes" finds an existing "brakes" and keeps the stored spelling.
  // For a manufacturer a shipped record also counts as found, and no own copy is made.
  if (const auto r = label_sql::byName(c, l, accountId, name)) return r->integer("id");
  return label_sql::insert(c, l, accountId, name);
}

json::object add(db::Database& db, Label l, std::int64_t accountId, const json::value& body) {
  BodyReader in(body);
  const auto name = in.text("name", {.required = true, .max = 100, .requiredCode = "ERR_NAME_REQUIRED"});
  in.check();
  // The try encloses the whole transaction, so a violation has already left it when the conflict
  // is answered.
  try {
    return db::inTransaction(db, [&](db::Conn& c) {
      // Reading back by id gives the same answer for a found and a new record; it must stay in
      // this transaction, where the new row is visible.
      return labelJson(*label_sql::byId(c, l, accountId, named(c, l, accountId, *name)), l);
    });
  } catch (const db::UniqueViolation&) {  // the same name added at the same moment
    conflict("ERR_NAME_ALREADY_EXISTS");
  }
}

}  // namespace

json::array categories(db::Database& db, std::int64_t accountId) { return all(db, Label::category, accountId); }
json::array manufacturers(db::Database& db, std::int64_t accountId) { return all(db, Label::manufacturer, accountId); }

json::object addCategory(db::Database& db, std::int64_t accountId, const json::value& body) {
  return add(db, Label::category, accountId, body);
}
json::object addManufacturer(db::Database& db, std::int64_t accountId, const json::value& body) {
  return add(db, Label::manufacturer, accountId, body);
}

std::optional<std::int64_t> categoryNamed(db::Conn& c, std::int64_t accountId, const std::string& name) {
  if (name.empty()) return std::nullopt;
  return named(c, Label::category, accountId, name);
}
std::optional<std::int64_t> manufacturerNamed(db::Conn& c, std::int64_t accountId, const std::string& name) {
  if (name.empty()) return std::nullopt;
  return named(c, Label::manufacturer, accountId, name);
}

bool hasCategory(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  return label_sql::byId(c, Label::category, accountId, id).has_value();
}
// Shipped manufacturers count too, as the statement also accepts rows without an account.
bool hasManufacturer(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  return label_sql::byId(c, Label::manufacturer, accountId, id).has_value();
}

}  // namespace fx::catalogue
