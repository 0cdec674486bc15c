#include "workspace/accounts.h"

#include "core/error.h"
#include "core/ids.h"
#include "core/time.h"
#include "app/module.h"
#include "workspace/preferences.h"

namespace fx::workspace {
namespace {
constexpr std::string_view kInsertAccount =
    "INSERT INTO accounts (uuid, name, preferences, is_beta, created_at, updated_at) "
    "VALUES (:uuid, :name, :prefs, 0, :created, :updated) RETURNING id";
constexpr std::string_view kInsertBrand =
    "INSERT INTO brands (uuid, account_id, address, created_at, updated_at) "
    "VALUES (:uuid, :account, :address, :created, :updated) RETURNING id";
constexpr std::string_view kInsertFeature =
    "INSERT INTO features (uuid, account_id, type, created_at) VALUES (:uuid, :account, :type, :created) RETURNING id";
constexpr std::string_view kAccount =
    "SELECT uuid, name, preferences, is_beta, created_at, updated_at FROM accounts WHERE id = :id";
constexpr std::string_view kSavePreferences =
    "UPDATE accounts SET preferences = :prefs, updated_at = :now WHERE id = :id";
constexpr std::string_view kBrand =
    "SELECT uuid, slug, logo, mobile, email, address, created_at, updated_at FROM brands WHERE account_id = :account";
constexpr std::string_view kPendingFeatures =
    "SELECT uuid, type, created_at FROM features WHERE account_id = :account AND completed_at IS NULL ORDER BY id";
constexpr std::string_view kCompleteFeature =
    "UPDATE features SET completed_at = :now WHERE account_id = :account AND uuid = :uuid";

json::object emptyAddress(const std::string& name) {
  return json::object{{"street_number", ""}, {"address_line_1", ""}, {"address_line_2", ""}, {"city", ""},
                      {"region", ""},        {"country", ""},        {"postcode", ""},       {"name", name},
                      {"type", "BILLING"}};
}
}  // namespace

NewWorkspace createWorkspace(db::Conn& c, const std::string& name, const std::string& documentLanguage) {
  auto prefs = defaultPreferences();
  if (!documentLanguage.empty()) prefs["language"] = documentLanguage;
  const auto now = nowMs();
  NewWorkspace w{0, newUuid()};
  w.id = c.insert(kInsertAccount, {{"uuid", w.uuid}, {"name", name}, {"prefs", json::serialize(prefs)},
                                   {"created", now}, {"updated", now}});
  c.insert(kInsertBrand, {{"uuid", newUuid()}, {"account", w.id}, {"address", json::serialize(emptyAddress(""))},
                          {"created", now}, {"updated", now}});
  c.insert(kInsertFeature, {{"uuid", newUuid()}, {"account", w.id}, {"type", "SETUP"}, {"created", now}});
  for (const auto& m : app::modules())
    if (m.onWorkspaceCreated) m.onWorkspaceCreated(c, w.id, documentLanguage);
  return w;
}

void deleteWorkspace(db::Conn& c, std::int64_t accountId) {
  db::Tx tx(c);
  c.exec("DELETE FROM accounts WHERE id = :id", {{"id", accountId}});
  tx.commit();
}

json::object accountJson(db::Conn& c, std::int64_t accountId) {
  const auto r = c.queryOne(kAccount, {{"id", accountId}});
  if (!r) notFound();
  return json::object{
      {"uuid", r->text("uuid")},
      {"name", r->text("name")},
      {"preferences", withDefaults(parseOr(r->text("preferences"), json::object{}))},
      {"isBetaAccount", r->flag("is_beta")},
      {"createdAt", isoUtc(r->integer("created_at"))},
      {"updatedAt", isoUtc(r->integer("updated_at"))},
  };
}

json::object preferences(db::Conn& c, std::int64_t accountId) {
  return accountJson(c, accountId)["preferences"].as_object();
}

json::object savePreferences(db::Conn& c, std::int64_t accountId, const json::value& body) {
  const auto next = validatePreferences(body, preferences(c, accountId));
  c.exec(kSavePreferences, {{"prefs", json::serialize(next)}, {"now", nowMs()}, {"id", accountId}});
  return next;
}

json::object brand(db::Conn& c, std::int64_t accountId) {
  const auto r = c.queryOne(kBrand, {{"account", accountId}});
  if (!r) notFound();
  auto address = emptyAddress("");
  if (const auto stored = parseOr(r->text("address"), json::object{}); stored.is_object())
    for (const auto& [k, v] : stored.as_object()) address[k] = v;
  return json::object{
      {"uuid", r->text("uuid")},   {"slug", orNull(r->optText("slug"))},   {"logo", orNull(r->optText("logo"))},
      {"mobile", orNull(r->optText("mobile"))}, {"email", orNull(r->optText("email"))}, {"address", address},
      {"createdAt", isoUtc(r->integer("created_at"))}, {"updatedAt", isoUtc(r->integer("updated_at"))},
  };
}

json::array pendingFeatures(db::Conn& c, std::int64_t accountId) {
  json::array out;
  for (const auto& r : c.query(kPendingFeatures, {{"account", accountId}}))
    out.push_back(json::object{{"id", r.text("uuid")}, {"uuid", r.text("uuid")}, {"type", r.text("type")},
                               {"createdAt", isoUtc(r.integer("created_at"))}});
  return out;
}

void completeFeature(db::Conn& c, std::int64_t accountId, const std::string& id) {
  if (c.exec(kCompleteFeature, {{"now", nowMs()}, {"account", accountId}, {"uuid", id}}) == 0) notFound();
}

}  // namespace fx::workspace
