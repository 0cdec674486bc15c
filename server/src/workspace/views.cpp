#include "workspace/views.h"

#include "core/error.h"
#include "core/ids.h"
#include "core/time.h"
#include "core/validation.h"

namespace fx::workspace::views {
namespace {

constexpr std::string_view kColumns =
    "SELECT v.id, v.uuid, v.name, v.icon, v.route, v.params, v.pinned, v.is_shared, v.sort_order, v.user_id, "
    "v.created_at, v.updated_at, u.uuid AS user_uuid, a.uuid AS account_uuid FROM saved_views v "
    "JOIN users u ON u.id = v.user_id JOIN accounts a ON a.id = v.account_id ";
constexpr std::string_view kVisible = "WHERE v.account_id = :account AND (v.user_id = :user OR v.is_shared = 1) ";
constexpr std::string_view kOrder = "ORDER BY v.sort_order, v.id";
constexpr std::string_view kInsert =
    "INSERT INTO saved_views (uuid, account_id, user_id, name, icon, route, params, pinned, is_shared, sort_order, "
    "created_at, updated_at) VALUES (:uuid, :account, :user, :name, :icon, :route, :params, :pinned, :shared, "
    ":sort, :created, :updated) RETURNING id";
constexpr std::string_view kNextOrder =
    "SELECT COALESCE(MAX(sort_order), -1) + 1 AS next_order FROM saved_views WHERE account_id = :account AND user_id = :user";
constexpr std::string_view kUpdate =
    "UPDATE saved_views SET name = :name, icon = :icon, route = :route, params = :params, pinned = :pinned, "
    "is_shared = :shared, updated_at = :now WHERE id = :id";
constexpr std::string_view kPin = "UPDATE saved_views SET pinned = :pinned, updated_at = :now WHERE id = :id";
constexpr std::string_view kOrderOne = "UPDATE saved_views SET sort_order = :sort, updated_at = :now WHERE id = :id";
constexpr std::string_view kDelete = "DELETE FROM saved_views WHERE id = :id";

json::object toJson(const db::Row& r) {
  return json::object{
      {"id", r.text("uuid")},
      {"uuid", r.text("uuid")},
      {"name", r.text("name")},
      {"icon", orNull(r.optText("icon"))},
      {"route", r.text("route")},
      {"params", parseOr(r.text("params"), json::object{})},
      {"pinned", r.flag("pinned")},
      {"isShared", r.flag("is_shared")},
      {"order", r.integer("sort_order")},
      {"userId", r.text("user_uuid")},
      {"accountId", r.text("account_uuid")},
      {"createdAt", isoUtc(r.integer("created_at"))},
      {"updatedAt", isoUtc(r.integer("updated_at"))},
  };
}

std::optional<db::Row> visible(db::Conn& c, const Principal& p, const std::string& uuid) {
  return c.queryOne(std::string(kColumns) + std::string(kVisible) + "AND v.uuid = :uuid",
                    {{"account", p.accountId}, {"user", p.userId}, {"uuid", uuid}});
}

// The view when the caller may change it: NOT_FOUND when they cannot see it, FORBIDDEN otherwise.
db::Row editable(db::Conn& c, const Principal& p, const std::string& uuid) {
  auto r = visible(c, p, uuid);
  if (!r) notFound("ERR_VIEW_NOT_FOUND");
  if (r->integer("user_id") != p.userId && !isAdmin(p.role)) forbidden("ERR_VIEW_NOT_OWNER");
  return *r;
}

json::object reload(db::Conn& c, const Principal& p, const std::string& uuid) {
  const auto r = visible(c, p, uuid);
  if (!r) notFound("ERR_VIEW_NOT_FOUND");
  return toJson(*r);
}

}  // namespace

Fields readFields(const json::value& body) {
  BodyReader in(body);
  Fields f;
  f.name = in.text("name", {.required = true, .max = 100, .requiredCode = "ERR_NAME_REQUIRED", .maxCode = "ERR_NAME_TOO_LONG"})
               .value_or("");
  f.route = in.text("route", {.required = true, .max = 255, .requiredCode = "ERR_ROUTE_REQUIRED"}).value_or("");
  f.icon = in.text("icon", {.max = 50});
  if (const auto* params = in.raw("params")) {
    if (!params->is_object()) in.fail("params", "ERR_PARAMS_INVALID_TYPE_OBJECT");
    else f.params = json::serialize(*params);
    if (f.params.size() > 64 * 1024) in.fail("params", "ERR_PARAMS_TOO_LARGE");
  } else {
    f.params = "{}";
  }
  f.pinned = in.boolean("pinned").value_or(false);
  f.shared = in.boolean("isShared").value_or(false);
  in.check();
  return f;
}

json::array list(db::Conn& c, const Principal& p) {
  json::array out;
  c.each(std::string(kColumns) + std::string(kVisible) + std::string(kOrder), {{"account", p.accountId}, {"user", p.userId}},
         [&](const db::Row& r) { out.push_back(toJson(r)); });
  return out;
}

json::object create(db::Conn& c, const Principal& p, const json::value& body) {
  const auto f = readFields(body);
  const auto uuid = newUuid();
  const auto now = nowMs();
  db::Tx tx(c);
  const auto next = c.queryOne(kNextOrder, {{"account", p.accountId}, {"user", p.userId}})->integer("next_order");
  c.insert(kInsert, {{"uuid", uuid}, {"account", p.accountId}, {"user", p.userId}, {"name", f.name}, {"icon", f.icon},
                     {"route", f.route}, {"params", f.params}, {"pinned", f.pinned}, {"shared", f.shared},
                     {"sort", next}, {"created", now}, {"updated", now}});
  tx.commit();
  return reload(c, p, uuid);
}

json::object update(db::Conn& c, const Principal& p, const std::string& uuid, const json::value& body) {
  const auto f = readFields(body);
  const auto row = editable(c, p, uuid);
  c.exec(kUpdate, {{"name", f.name}, {"icon", f.icon}, {"route", f.route}, {"params", f.params}, {"pinned", f.pinned},
                   {"shared", f.shared}, {"now", nowMs()}, {"id", row.integer("id")}});
  return reload(c, p, uuid);
}

json::object pin(db::Conn& c, const Principal& p, const std::string& uuid, const json::value& body) {
  BodyReader in(body);
  const auto pinned = in.boolean("pinned", true);
  in.check();
  const auto row = editable(c, p, uuid);
  c.exec(kPin, {{"pinned", *pinned}, {"now", nowMs()}, {"id", row.integer("id")}});
  return reload(c, p, uuid);
}

void remove(db::Conn& c, const Principal& p, const std::string& uuid) {
  const auto row = editable(c, p, uuid);
  c.exec(kDelete, {{"id", row.integer("id")}});
}

json::array reorder(db::Conn& c, const Principal& p, const json::value& body) {
  const json::value* items = &body;
  if (const auto* o = body.if_object()) {
    for (const char* k : {"views", "items", "order"})
      if (const auto* v = o->if_contains(k)) items = v;
  }
  if (!items->is_array()) invalid("views", "ERR_VIEWS_INVALID_TYPE_ARRAY");
  std::vector<std::pair<std::string, std::int64_t>> orders;
  for (std::size_t i = 0; i < items->as_array().size(); ++i) {
    const auto& item = items->as_array()[i];
    const auto prefix = "views." + std::to_string(i);
    BodyReader in(item, prefix);
    const auto uuid = in.text("uuid", {.required = true});
    const auto order = in.integer("order", {.required = true, .min = 0});
    if (uuid && !isUuid(*uuid)) in.fail("uuid", "ERR_INVALID_" + codePath(prefix + ".uuid"));
    in.check();
    orders.emplace_back(*uuid, *order);
  }
  db::Tx tx(c);
  for (const auto& [uuid, order] : orders) {
    const auto row = editable(c, p, uuid);
    c.exec(kOrderOne, {{"sort", order}, {"now", nowMs()}, {"id", row.integer("id")}});
  }
  tx.commit();
  return list(c, p);
}

}  // namespace fx::workspace::views
