/*
 * Reads and writes the rows of saved_views. Both view lookups share one visibility rule: the
 * user's own views plus those shared in the workspace. Changes to an existing view address it by
 * numeric id alone, so a caller first finds it with visible(), which yields that id and the
 * owner's user_id, and decides there whether this user may change it.
 */
#include "workspace/view_repository.h"

namespace fx::workspace::view_sql {
namespace {
// Ends in a space, as does kVisible, because the SELECTs are made by joining these fragments.
constexpr std::string_view kColumns =
    "SELECT v.id, v.uuid, v.name, v.icon, v.route, v.params, v.pinned, v.is_shared, v.sort_order, v.user_id, "
    "v.created_at, v.updated_at, u.uuid AS user_uuid, a.uuid AS account_uuid FROM saved_views v "
    "JOIN users u ON u.id = v.user_id JOIN accounts a ON a.id = v.account_id ";
// The parentheses matter: AND binds tighter than OR, so without them shared views of other
// workspaces would match, and the uuid condition added by visible() would not apply to the user's
// own views.
constexpr std::string_view kVisible = "WHERE v.account_id = :account AND (v.user_id = :user OR v.is_shared = 1) ";
// v.id breaks ties: each user's views are numbered from 0, so a shared view can carry the same
// sort_order as an own one.
constexpr std::string_view kOrder = "ORDER BY v.sort_order, v.id";
constexpr std::string_view kInsert =
    "INSERT INTO saved_views (uuid, account_id, user_id, name, icon, route, params, pinned, is_shared, sort_order, "
    "created_at, updated_at) VALUES (:uuid, :account, :user, :name, :icon, :route, :params, :pinned, :shared, "
    ":sort, :created, :updated) RETURNING id";
// With no views MAX is NULL, COALESCE makes it -1 and the result is 0; with a highest sort_order
// of 4 it is 5. Views shared by others do not count.
constexpr std::string_view kNextOrder =
    "SELECT COALESCE(MAX(sort_order), -1) + 1 AS next_order FROM saved_views WHERE account_id = :account AND user_id = :user";
// sort_order is left out, so an edit keeps the view's place; setOrder changes it.
constexpr std::string_view kUpdate =
    "UPDATE saved_views SET name = :name, icon = :icon, route = :route, params = :params, pinned = :pinned, "
    "is_shared = :shared, updated_at = :now WHERE id = :id";
constexpr std::string_view kPin = "UPDATE saved_views SET pinned = :pinned, updated_at = :now WHERE id = :id";
constexpr std::string_view kOrderOne = "UPDATE saved_views SET sort_order = :sort, updated_at = :now WHERE id = :id";
constexpr std::string_view kDelete = "DELETE FROM saved_views WHERE id = :id";
}  // namespace

std::optional<db::Row> visible(db::Conn& c, std::int64_t accountId, std::int64_t userId, const std::string& uuid) {
  return c.queryOne(std::string(kColumns) + std::string(kVisible) + "AND v.uuid = :uuid",
                    {{"account", accountId}, {"user", userId}, {"uuid", uuid}});
}

void eachVisible(db::Conn& c, std::int64_t accountId, std::int64_t userId, const std::function<void(const db::Row&)>& fn) {
  c.each(std::string(kColumns) + std::string(kVisible) + std::string(kOrder), {{"account", accountId}, {"user", userId}},
         fn);
}

std::int64_t nextOrder(db::Conn& c, std::int64_t accountId, std::int64_t userId) {
  // An aggregate without GROUP BY returns exactly one row, so the dereference holds even for a
  // user without views.
  return c.queryOne(kNextOrder, {{"account", accountId}, {"user", userId}})->integer("next_order");
}

void insert(db::Conn& c, std::int64_t accountId, std::int64_t userId, const std::string& uuid, const ViewFields& f,
            std::int64_t order, std::int64_t now) {
  c.insert(kInsert, {{"uuid", uuid}, {"account", accountId}, {"user", userId}, {"name", f.name}, {"icon", f.icon},
                     {"route", f.route}, {"params", f.params}, {"pinned", f.pinned}, {"shared", f.shared},
                     {"sort", order}, {"created", now}, {"updated", now}});
}

void update(db::Conn& c, std::int64_t id, const ViewFields& f, std::int64_t now) {
  c.exec(kUpdate, {{"name", f.name}, {"icon", f.icon}, {"route", f.route}, {"params", f.params}, {"pinned", f.pinned},
                   {"shared", f.shared}, {"now", now}, {"id", id}});
}

void setPinned(db::Conn& c, std::int64_t id, bool pinned, std::int64_t now) {
  c.exec(kPin, {{"pinned", pinned}, {"now", now}, {"id", id}});
}

void setOrder(db::Conn& c, std::int64_t id, std::int64_t order, std::int64_t now) {
  c.exec(kOrderOne, {{"sort", order}, {"now", now}, {"id", id}});
}

void remove(db::Conn& c, std::int64_t id) { c.exec(kDelete, {{"id", id}}); }

}  // namespace fx::workspace::view_sql
