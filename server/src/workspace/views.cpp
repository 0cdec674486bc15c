/*
 * Carries out the saved-view operations between request bodies and the SQL in view_sql. Where
 * there is a body, it is checked in full before a connection is leased. Changes to an existing
 * view go through editable, which settles the caller's rights and yields the integer id the SQL
 * works on. The answers are read back through the same visibility queries that serve the list, so
 * they show what is stored.
 */
#include "workspace/views.h"

#include "core/error.h"
#include "core/ids.h"
#include "core/time.h"
#include "core/validation.h"

namespace fx::workspace::views {
namespace {

// Both id and uuid carry the uuid; the integer key of the row is not part of the answer.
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

// The view when the caller may change it: NOT_FOUND when they cannot see it, FORBIDDEN otherwise.
db::Row editable(db::Conn& c, const Principal& p, const std::string& uuid) {
  // Visibility comes first, so a view the caller cannot see answers the same as one that does not
  // exist. A colleague's shared view passes here and is then refused below, unless the caller is
  // an administrator.
  auto r = view_sql::visible(c, p.accountId, p.userId, uuid);
  if (!r) notFound("ERR_VIEW_NOT_FOUND");
  if (r->integer("user_id") != p.userId && !isAdmin(p.role)) forbidden("ERR_VIEW_NOT_OWNER");
  return *r;
}

json::object reload(db::Conn& c, const Principal& p, const std::string& uuid) {
  const auto r = view_sql::visible(c, p.accountId, p.userId, uuid);
  if (!r) notFound("ERR_VIEW_NOT_FOUND");
  return toJson(*r);
}

json::array listOn(db::Conn& c, const Principal& p) {
  json::array out;
  view_sql::eachVisible(c, p.accountId, p.userId, [&](const db::Row& r) { out.push_back(toJson(r)); });
  return out;
}

}  // namespace

ViewFields readFields(const json::value& body) {
  BodyReader in(body);
  ViewFields f;
  f.name = in.text("name", {.required = true, .max = 100, .requiredCode = "ERR_NAME_REQUIRED", .maxCode = "ERR_NAME_TOO_LONG"})
               .value_or("");
  f.route = in.text("route", {.required = true, .max = 255, .requiredCode = "ERR_ROUTE_REQUIRED"}).value_or("");
  f.icon = in.text("icon", {.max = 50});
  if (const auto* params = in.raw("params")) {
    if (!params->is_object()) in.fail("params", "ERR_PARAMS_INVALID_TYPE_OBJECT");
    else f.params = json::serialize(*params);
    // The limit is 65,536 bytes of serialized text, not of the body as sent. A value that is not
    // an object leaves params empty, so it gets no second failure here.
    if (f.params.size() > 64 * 1024) in.fail("params", "ERR_PARAMS_TOO_LARGE");
  } else {
    f.params = "{}";
  }
  // An absent flag becomes false on update too: the body replaces the view's fields and is not a
  // patch.
  f.pinned = in.boolean("pinned").value_or(false);
  f.shared = in.boolean("isShared").value_or(false);
  // Failures have only been collected so far, with placeholders in the fields; this throws before
  // those can be returned.
  in.check();
  return f;
}

json::array list(db::Database& db, const Principal& p) {
  auto c = db.lease();
  return listOn(c, p);
}

json::object create(db::Database& db, const Principal& p, const json::value& body) {
  const auto f = readFields(body);
  const auto uuid = newUuid();
  const auto now = nowMs();
  auto c = db.lease();
  db::Tx tx(c);
  // The next place is read while the arguments are evaluated, so the read and the insert share the
  // transaction.
  view_sql::insert(c, p.accountId, p.userId, uuid, f, view_sql::nextOrder(c, p.accountId, p.userId), now);
  tx.commit();
  return reload(c, p, uuid);
}

json::object update(db::Database& db, const Principal& p, const std::string& uuid, const json::value& body) {
  const auto f = readFields(body);
  auto c = db.lease();
  const auto row = editable(c, p, uuid);
  view_sql::update(c, row.integer("id"), f, nowMs());
  return reload(c, p, uuid);
}

json::object pin(db::Database& db, const Principal& p, const std::string& uuid, const json::value& body) {
  BodyReader in(body);
  const auto pinned = in.boolean("pinned", true);
  in.check();
  auto c = db.lease();
  const auto row = editable(c, p, uuid);
  // The dereference relies on check() having thrown when the flag is missing.
  view_sql::setPinned(c, row.integer("id"), *pinned, nowMs());
  return reload(c, p, uuid);
}

void remove(db::Database& db, const Principal& p, const std::string& uuid) {
  auto c = db.lease();
  view_sql::remove(c, editable(c, p, uuid).integer("id"));
}

json::array reorder(db::Database& db, const Principal& p, const json::value& body) {
  const json::value* items = &body;
  if (const auto* o = body.if_object()) {
    // The loop does not stop at the first match, so with both "views" and "order" present, "order"
    // is used. With none of the keys, items stays the object itself and is refused below.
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
    // Checked item by item: the first bad item ends the request before anything is written, and
    // the dereferences below need it to have passed.
    in.check();
    orders.emplace_back(*uuid, *order);
  }
  auto c = db.lease();
  db::Tx tx(c);
  // One view that is missing or not editable throws before the commit, so none of the new places
  // is committed. A uuid listed twice ends with its last order.
  for (const auto& [uuid, order] : orders) view_sql::setOrder(c, editable(c, p, uuid).integer("id"), order, nowMs());
  tx.commit();
  return listOn(c, p);
}

}  // namespace fx::workspace::views
