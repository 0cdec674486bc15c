#include "customers/equipment.h"

#include "core/error.h"
#include "core/time.h"

namespace fx::customers::equipment {
namespace {
constexpr std::string_view kHasTypes = "SELECT id FROM equipment_types WHERE account_id = :account LIMIT 1";
constexpr std::string_view kInsertType =
    "INSERT INTO equipment_types (account_id, name, sort_order, created_at, updated_at) "
    "VALUES (:account, :name, :sort, :created, :updated) RETURNING id";
constexpr std::string_view kInsertField =
    "INSERT INTO equipment_fields (equipment_type_id, name, purpose, required, sort_order) "
    "VALUES (:type, :name, :purpose, :required, :sort) RETURNING id";
constexpr std::string_view kTypes =
    "SELECT id, name FROM equipment_types WHERE account_id = :account ORDER BY sort_order, id";
constexpr std::string_view kType = "SELECT id, name FROM equipment_types WHERE account_id = :account AND id = :id";
constexpr std::string_view kFields =
    "SELECT f.id, f.name, f.purpose, f.required, f.default_value, f.equipment_type_id, f.deleted_at "
    "FROM equipment_fields f JOIN equipment_types t ON t.id = f.equipment_type_id "
    "WHERE t.account_id = :account AND f.equipment_type_id = :type AND f.deleted_at IS NULL ORDER BY f.sort_order, f.id";
constexpr std::string_view kAccountsWithout =
    "SELECT a.id, a.preferences FROM accounts a WHERE NOT EXISTS "
    "(SELECT 1 FROM equipment_types t WHERE t.account_id = a.id)";

struct DefaultType {
  const char* en;
  const char* fr;
  std::vector<const char*> purposes;
};

const std::vector<DefaultType>& defaults() {
  static const std::vector<DefaultType> d = {
      {"Car", "Automobile", {"SERIAL_NUMBER", "MAKE_MODEL_YEAR", "MILEAGE", "REGISTRATION"}},
      {"Machinery", "Machinerie", {"SERIAL_NUMBER", "MAKE_MODEL_YEAR", "ENGINE_HOURS"}},
  };
  return d;
}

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
  if (c.queryOne(kHasTypes, {{"account", accountId}})) return;
  const bool english = language.rfind("en", 0) == 0;
  const auto now = nowMs();
  int order = 0;
  for (const auto& t : defaults()) {
    const auto typeId = c.insert(kInsertType, {{"account", accountId}, {"name", english ? t.en : t.fr},
                                               {"sort", order++}, {"created", now}, {"updated", now}});
    int fieldOrder = 0;
    for (const char* purpose : t.purposes)
      c.insert(kInsertField, {{"type", typeId}, {"name", nullptr}, {"purpose", purpose},
                              {"required", false}, {"sort", fieldOrder++}});
  }
}

void ensureDefaultsEverywhere(db::Database& db) {
  auto c = db.lease();
  for (const auto& a : c.query(kAccountsWithout)) {
    const auto prefs = parseOr(a.text("preferences"), json::object{});
    const auto language = prefs.is_object() ? textOf(prefs.as_object(), "language") : std::string();
    db::Tx tx(c);
    ensureDefaults(c, a.integer("id"), language);
    tx.commit();
  }
}

json::array fields(db::Conn& c, std::int64_t accountId, std::int64_t typeId) {
  if (!c.queryOne(kType, {{"account", accountId}, {"id", typeId}})) notFound("ERR_EQUIPMENT_TYPE_NOT_FOUND");
  json::array out;
  for (const auto& r : c.query(kFields, {{"account", accountId}, {"type", typeId}})) out.push_back(fieldJson(r));
  return out;
}

std::optional<json::object> type(db::Conn& c, std::int64_t accountId, std::int64_t typeId) {
  const auto r = c.queryOne(kType, {{"account", accountId}, {"id", typeId}});
  if (!r) return std::nullopt;
  return json::object{{"id", r->integer("id")}, {"name", r->text("name")}, {"fields", fields(c, accountId, typeId)}};
}

json::array types(db::Conn& c, std::int64_t accountId) {
  json::array out;
  for (const auto& r : c.query(kTypes, {{"account", accountId}}))
    out.push_back(json::object{{"id", r.integer("id")}, {"name", r.text("name")},
                               {"fields", fields(c, accountId, r.integer("id"))}});
  return out;
}

std::optional<std::int64_t> firstTypeId(db::Conn& c, std::int64_t accountId) {
  const auto r = c.queryOne(std::string(kTypes) + " LIMIT 1", {{"account", accountId}});
  return r ? std::optional(r->integer("id")) : std::nullopt;
}

}  // namespace fx::customers::equipment
