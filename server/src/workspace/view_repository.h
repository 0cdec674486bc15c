#pragma once
// SQL for saved views. A user's visible views are their own and the ones shared with the workspace.
#include "db/database.h"

#include <functional>
#include <optional>
#include <string>

namespace fx::workspace {

// What a create or update writes.
struct ViewFields {
  std::string name, route, params;  // params: JSON text of an object
  std::optional<std::string> icon;
  bool pinned = false, shared = false;
};

namespace view_sql {
// A view the user can see, with its owner's and its workspace's uuids.
std::optional<db::Row> visible(db::Conn& c, std::int64_t accountId, std::int64_t userId, const std::string& uuid);
// Every view the user can see, in their order.
void eachVisible(db::Conn& c, std::int64_t accountId, std::int64_t userId, const std::function<void(const db::Row&)>& fn);
// The place after the user's last view.
std::int64_t nextOrder(db::Conn& c, std::int64_t accountId, std::int64_t userId);
void insert(db::Conn& c, std::int64_t accountId, std::int64_t userId, const std::string& uuid, const ViewFields& f,
            std::int64_t order, std::int64_t now);
void update(db::Conn& c, std::int64_t id, const ViewFields& f, std::int64_t now);
void setPinned(db::Conn& c, std::int64_t id, bool pinned, std::int64_t now);
void setOrder(db::Conn& c, std::int64_t id, std::int64_t order, std::int64_t now);
void remove(db::Conn& c, std::int64_t id);
}  // namespace view_sql

}  // namespace fx::workspace
