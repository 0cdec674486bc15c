#include "customers/makes.h"

#include "core/error.h"
#include "core/text.h"
#include "core/time.h"
#include "core/validation.h"

namespace fx::customers::makes {
namespace {
constexpr std::string_view kUserMakes =
    "SELECT id, name FROM user_makes WHERE account_id = :account AND LOWER(name) LIKE :p ESCAPE '\\' ORDER BY LOWER(name), id";
constexpr std::string_view kUserMake = "SELECT id, name FROM user_makes WHERE account_id = :account AND id = :id";
constexpr std::string_view kUserMakeNamed =
    "SELECT id, name FROM user_makes WHERE account_id = :account AND LOWER(name) = LOWER(:name)";
constexpr std::string_view kInsertMake =
    "INSERT INTO user_makes (account_id, name, created_at) VALUES (:account, :name, :created) RETURNING id";
constexpr std::string_view kUserModels =
    "SELECT id, name, make_id FROM user_models WHERE account_id = :account AND make_id = :make ORDER BY LOWER(name), id";
constexpr std::string_view kInsertModel =
    "INSERT INTO user_models (account_id, make_id, name, created_at) VALUES (:account, :make, :name, :created) RETURNING id";
constexpr std::string_view kExcluded = "SELECT make_id FROM make_exclusions WHERE account_id = :account ORDER BY make_id";
constexpr std::string_view kClearExcluded = "DELETE FROM make_exclusions WHERE account_id = :account";
constexpr std::string_view kInsertExcluded = "INSERT INTO make_exclusions (account_id, make_id) VALUES (:account, :make)";

json::object userMake(const db::Row& r) {
  return json::object{{"id", kUserIdBase + r.integer("id")}, {"name", r.text("name")}, {"source", "USER"}};
}

// The make with that id as this workspace sees it, or nothing.
std::optional<json::object> findMake(db::Conn& c, const Catalogue& cat, std::int64_t accountId, std::int64_t id) {
  if (id > kUserIdBase) {
    const auto r = c.queryOne(kUserMake, {{"account", accountId}, {"id", id - kUserIdBase}});
    return r ? std::optional(userMake(*r)) : std::nullopt;
  }
  return cat.make(id);
}

std::string readName(const json::value& body) {
  BodyReader in(body);
  const auto name = in.text("name", {.required = true, .max = 100, .requiredCode = "ERR_NAME_REQUIRED"});
  in.check();
  return *name;
}
}  // namespace

json::array list(db::Conn& c, const Catalogue& cat, std::int64_t accountId, const std::string& search, int take,
                 int skip, std::optional<std::int64_t> include) {
  const auto excludedSet = excludedIds(c, accountId);
  json::array out;
  json::array own;
  for (const auto& r : c.query(kUserMakes, {{"account", accountId}, {"p", "%" + db::likeEscape(lower(search)) + "%"}}))
    own.push_back(userMake(r));
  // Own makes come first in the combined order; the page is cut from it.
  const int ownCount = static_cast<int>(own.size());
  for (int i = skip; i < ownCount && static_cast<int>(out.size()) < take; ++i) out.push_back(own[i]);
  const int left = take - static_cast<int>(out.size());
  if (left > 0) {
    for (auto& m : cat.makes(search, left, std::max(0, skip - ownCount), excludedSet)) out.push_back(std::move(m));
  }
  if (include) {
    bool present = false;
    for (const auto& m : out) present = present || m.at("id").as_int64() == *include;
    if (!present)
      if (auto m = findMake(c, cat, accountId, *include)) out.push_back(std::move(*m));
  }
  return out;
}

json::object add(db::Conn& c, const Catalogue& cat, std::int64_t accountId, const json::value& body) {
  const auto name = readName(body);
  if (auto existing = c.queryOne(kUserMakeNamed, {{"account", accountId}, {"name", name}})) return userMake(*existing);
  if (auto system = cat.makeNamed(name)) return *system;
  const auto id = c.insert(kInsertMake, {{"account", accountId}, {"name", name}, {"created", nowMs()}});
  return json::object{{"id", kUserIdBase + id}, {"name", name}, {"source", "USER"}};
}

json::array models(db::Conn& c, const Catalogue& cat, std::int64_t accountId, std::int64_t makeId) {
  if (!findMake(c, cat, accountId, makeId)) notFound("ERR_MAKE_NOT_FOUND");
  json::array out;
  for (const auto& r : c.query(kUserModels, {{"account", accountId}, {"make", makeId}}))
    out.push_back(json::object{{"id", kUserIdBase + r.integer("id")}, {"name", r.text("name")}, {"makeId", makeId}, {"source", "USER"}});
  if (makeId < kUserIdBase)
    for (auto& m : cat.models(makeId)) out.push_back(std::move(m));
  return out;
}

json::object addModel(db::Conn& c, const Catalogue& cat, std::int64_t accountId, std::int64_t makeId, const json::value& body) {
  const auto name = readName(body);
  for (const auto& m : models(c, cat, accountId, makeId))
    if (lower(std::string(m.at("name").as_string())) == lower(name)) return m.as_object();
  const auto id = c.insert(kInsertModel, {{"account", accountId}, {"make", makeId}, {"name", name}, {"created", nowMs()}});
  return json::object{{"id", kUserIdBase + id}, {"name", name}, {"makeId", makeId}, {"source", "USER"}};
}

std::set<std::int64_t> excludedIds(db::Conn& c, std::int64_t accountId) {
  std::set<std::int64_t> out;
  for (const auto& r : c.query(kExcluded, {{"account", accountId}})) out.insert(r.integer("make_id"));
  return out;
}

json::array excluded(db::Conn& c, const Catalogue& cat, std::int64_t accountId) {
  json::array out;
  for (const auto id : excludedIds(c, accountId))
    if (auto m = findMake(c, cat, accountId, id)) out.push_back(std::move(*m));
  return out;
}

json::array setExcluded(db::Conn& c, const Catalogue& cat, std::int64_t accountId, const json::value& body) {
  BodyReader in(body);
  std::set<std::int64_t> ids;
  if (const auto* list = in.raw("makeIds"); !list || !list->is_array()) {
    in.fail("makeIds", "ERR_MAKEIDS_INVALID_TYPE_ARRAY");
  } else {
    for (const auto& v : list->as_array())
      if (const auto id = asInt64(v); id && findMake(c, cat, accountId, *id)) ids.insert(*id);
      else in.fail("makeIds", "ERR_MAKEIDS_INVALID");
  }
  in.check();
  db::Tx tx(c);
  c.exec(kClearExcluded, {{"account", accountId}});
  for (const auto id : ids) c.exec(kInsertExcluded, {{"account", accountId}, {"make", id}});
  tx.commit();
  return excluded(c, cat, accountId);
}

}  // namespace fx::customers::makes
