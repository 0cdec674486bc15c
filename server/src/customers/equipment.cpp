/*
 * Gives each workspace its starting equipment types and answers types with their fields as JSON.
 * ensureDefaults does nothing once a workspace has any type, so it can run again at every start.
 * Reads check that the type belongs to the workspace before listing its fields.
 */
#include "customers/equipment.h"

#include "core/error.h"
#include "core/time.h"
#include "customers/equipment_repository.h"

namespace fx::customers::equipment {
namespace {
struct DefaultType {
  const char* en;
  const char* fr;
  std::vector<const char*> purposes;
};

// The order of this list is kept: position becomes the sort order of types and fields, so Car gets
// 0 and is what firstTypeId finds in a fresh workspace.
const std::vector<DefaultType>& defaults() {
  static const std::vector<DefaultType> d = {
      {"Car", "Automobile", {"SERIAL_NUMBER", "MAKE_MODEL_YEAR", "MILEAGE", "REGISTRATION"}},
      {"Machinery", "Machinerie", {"SERIAL_NUMBER", "MAKE_MODEL_YEAR", "ENGINE_HOURS"}},
  };
  return d;
}

// deletedAt can be a fixed null because the query returns only fields that are not deleted.
json::object fieldJson(const db::Row& r) {
  return json::object{{"id", r.integer("id")},
                      {"name", orNull(r.optText("name"))},
                      {"purpose", r.text("purpose")},
                      {"required", r.flag("required")},
                      {"defaultValue", orNull(r.optText("default_value"))},
                      {"equipmentTypeId", r.integer("equipment_type_id")},
                      {"deletedAt", nullptr}};
}
}  // namespace

void ensureDefaults(db::Conn& c, std::int64_t accountId, const std::string& language) {
  if (equipment_sql::hasTypes(c, accountId)) return;
  // Tests for a prefix: "en" and "en-CA" give English names, anything else, an empty language
  // included, gives French.
  const bool english = language.rfind("en", 0) == 0;
  const auto now = nowMs();
  int order = 0;
  for (const auto& t : defaults()) {
    const auto typeId = equipment_sql::insertType(c, accountId, english ? t.en : t.fr, order++, now);
    int fieldOrder = 0;
    for (const char* purpose : t.purposes) equipment_sql::insertField(c, typeId, purpose, fieldOrder++);
  }
}

void ensureDefaultsEverywhere(db::Database& db) {
  auto c = db.lease();
  for (const auto& a : equipment_sql::accountsWithoutTypes(c)) {
    // Unreadable preferences, or ones that are not an object, leave the language empty rather than
    // stopping the loop.
    const auto prefs = parseOr(a.text("preferences"), json::object{});
    const auto language = prefs.is_object() ? textOf(prefs.as_object(), "language") : std::string();
    // One transaction per workspace, so a failure keeps those already done and never leaves a type
    // with half its fields.
    db::Tx tx(c);
    ensureDefaults(c, a.integer("id"), language);
    tx.commit();
  }
}

json::array fields(db::Conn& c, std::int64_t accountId, std::int64_t typeId) {
  // Without this look, another workspace's type would seem to be a type with no fields.
  if (!equipment_sql::type(c, accountId, typeId)) notFound("ERR_EQUIPMENT_TYPE_NOT_FOUND");
  json::array out;
  for (const auto& r : equipment_sql::fields(c, accountId, typeId)) out.push_back(fieldJson(r));
  return out;
}

json::array fields(db::Database& db, std::int64_t accountId, std::int64_t typeId) {
  auto c = db.lease();
  return fields(c, accountId, typeId);
}

std::optional<json::object> type(db::Conn& c, std::int64_t accountId, std::int64_t typeId) {
  const auto r = equipment_sql::type(c, accountId, typeId);
  if (!r) return std::nullopt;
  return json::object{{"id", r->integer("id")}, {"name", r->text("name")}, {"fields", fields(c, accountId, typeId)}};
}

json::array types(db::Database& db, std::int64_t accountId) {
  auto c = db.lease();
  json::array out;
  // Runs one more query per type on the same connection.
  for (const auto& r : equipment_sql::types(c, accountId))
    out.push_back(json::object{{"id", r.integer("id")}, {"name", r.text("name")},
                               {"fields", fields(c, accountId, r.integer("id"))}});
  return out;
}

std::optional<std::int64_t> firstTypeId(db::Conn& c, std::int64_t accountId) {
  const auto r = equipment_sql::firstType(c, accountId);
  return r ? std::optional(r->integer("id")) : std::nullopt;
}

}  // namespace fx::customers::equipment
