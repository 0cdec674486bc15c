/*
 * Creates, deletes and reads workspaces, turning database rows into the JSON the interface gets.
 * Creation runs on the caller's connection and transaction, while the functions taking a Database
 * lease a connection of their own. Preferences and the brand address are stored as JSON text and
 * completed with defaults on each read, so partial records still come out with every expected key.
 * A missing account or brand ends in notFound().
 */
#include "workspace/accounts.h"

#include "core/error.h"
#include "core/ids.h"
#include "core/time.h"
#include "app/module.h"
#include "workspace/account_repository.h"
#include "workspace/preferences.h"

namespace fx::workspace {
namespace {
json::object emptyAddress(const std::string& name) {
  return json::object{{"street_number", ""}, {"address_line_1", ""}, {"address_line_2", ""}, {"city", ""},
                      {"region", ""},        {"country", ""},        {"postcode", ""},       {"name", name},
                      {"type", "BILLING"}};
}

json::object storedPreferences(db::Conn& c, std::int64_t accountId) {
  return accountJson(c, accountId)["preferences"].as_object();
}
}  // namespace

NewWorkspace createWorkspace(db::Conn& c, const std::string& name, const std::string& documentLanguage) {
  auto prefs = defaultPreferences();
  if (!documentLanguage.empty()) prefs["language"] = documentLanguage;
  const auto now = nowMs();
  // The id stays 0 until the INSERT returns it; the brand, the feature and the module hooks below
  // all need the real one.
  NewWorkspace w{0, newUuid()};
  w.id = account_sql::insertAccount(c, w.uuid, name, json::serialize(prefs), now);
  account_sql::insertBrand(c, w.id, newUuid(), json::serialize(emptyAddress("")), now);
  account_sql::insertFeature(c, w.id, newUuid(), "SETUP", now);
  // Hooks run last, once the account exists, and on the same connection, so what they insert
  // commits or rolls back with the workspace.
  for (const auto& m : app::modules())
    if (m.onWorkspaceCreated) m.onWorkspaceCreated(c, w.id, documentLanguage);
  return w;
}

void deleteWorkspace(db::Conn& c, std::int64_t accountId) {
  db::Tx tx(c);
  account_sql::remove(c, accountId);  // every record of the workspace hangs off its account
  tx.commit();
}

void setBrandAddress(db::Conn& c, std::int64_t accountId, const json::object& address) {
  account_sql::setBrandAddress(c, accountId, json::serialize(address), nowMs());
}

json::object accountJson(db::Database& db, std::int64_t accountId) {
  auto c = db.lease();
  return accountJson(c, accountId);
}

json::object accountJson(db::Conn& c, std::int64_t accountId) {
  const auto r = account_sql::byId(c, accountId);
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

json::object preferences(db::Database& db, std::int64_t accountId) {
  auto c = db.lease();
  return storedPreferences(c, accountId);
}

json::object savePreferences(db::Database& db, std::int64_t accountId, const json::value& body) {
  // {"preferences": {...}} is unwrapped; when that key is missing or not an object, the body
  // itself is taken as the record.
  const auto* wrapped = body.is_object() ? body.as_object().if_contains("preferences") : nullptr;
  const auto& record = wrapped && wrapped->is_object() ? *wrapped : body;
  auto c = db.lease();
  db::Tx tx(c);
  // The read, merge and write share one transaction; a rejected body throws here, before anything
  // is written.
  const auto next = validatePreferences(record, storedPreferences(c, accountId));
  account_sql::savePreferences(c, accountId, json::serialize(next), nowMs());
  tx.commit();
  return next;
}

json::object brand(db::Database& db, std::int64_t accountId) {
  auto c = db.lease();
  const auto r = account_sql::brand(c, accountId);
  if (!r) notFound();
  auto address = emptyAddress("");
  // Stored keys overlay the blank address: {"city": "Laval"} comes back with that city, type
  // BILLING and the other seven keys as "".
  if (const auto stored = parseOr(r->text("address"), json::object{}); stored.is_object())
    for (const auto& [k, v] : stored.as_object()) address[k] = v;
  return json::object{
      {"uuid", r->text("uuid")},   {"slug", orNull(r->optText("slug"))},   {"logo", orNull(r->optText("logo"))},
      {"mobile", orNull(r->optText("mobile"))}, {"email", orNull(r->optText("email"))}, {"address", address},
      {"createdAt", isoUtc(r->integer("created_at"))}, {"updatedAt", isoUtc(r->integer("updated_at"))},
  };
}

json::array pendingFeatures(db::Database& db, std::int64_t accountId) {
  auto c = db.lease();
  json::array out;
  for (const auto& r : account_sql::pendingFeatures(c, accountId))
    out.push_back(json::object{{"id", r.text("uuid")}, {"uuid", r.text("uuid")}, {"type", r.text("type")},
                               {"createdAt", isoUtc(r.integer("created_at"))}});
  return out;
}

void completeFeature(db::Database& db, std::int64_t accountId, const std::string& id) {
  auto c = db.lease();
  // Zero rows means the uuid is unknown or belongs to another workspace; a feature already done
  // still matches and succeeds.
  if (account_sql::completeFeature(c, accountId, id, nowMs()) == 0) notFound();
}

}  // namespace fx::workspace
