/*
 * Merges two sources of makes and models, the shared catalogue and the rows a workspace added,
 * into one id space. Own rows go out with kUserIdBase added to their id, and findMake takes it off
 * again, so the size of an id alone tells which source to ask. The public functions lease a
 * connection and hand it to the helpers above them, which lease none themselves. The adding
 * functions look for an existing entry of the same name before they insert.
 */
#include "customers/makes.h"

#include "core/error.h"
#include "core/text.h"
#include "core/time.h"
#include "core/validation.h"
#include "customers/make_repository.h"

namespace fx::customers::makes {
namespace {
// Row 5 is answered as id 1,000,000,005; callers send that id back and findMake turns it into row
// 5 again.
json::object userMake(const db::Row& r) {
  return json::object{{"id", kUserIdBase + r.integer("id")}, {"name", r.text("name")}, {"source", "USER"}};
}

// The make with that id as this workspace sees it, or nothing.
std::optional<json::object> findMake(db::Conn& c, const Catalogue& cat, std::int64_t accountId, std::int64_t id) {
  // The lookup of an own make is bound to the account, so another workspace's id finds nothing
  // here.
  if (id > kUserIdBase) {
    const auto r = make_sql::userMake(c, accountId, id - kUserIdBase);
    return r ? std::optional(userMake(*r)) : std::nullopt;
  }
  return cat.make(id);
}

std::string readName(const json::value& body) {
  BodyReader in(body);
  const auto name = in.text("name", {.required = true, .max = 100, .requiredCode = "ERR_NAME_REQUIRED"});
  // check() has to come before the dereference: a body without a name leaves `name` empty.
  in.check();
  return *name;
}

// The set gives ascending ids without duplicates; list() hands it to the catalogue as a filter.
std::set<std::int64_t> excludedIds(db::Conn& c, std::int64_t accountId) {
  std::set<std::int64_t> out;
  for (const auto& r : make_sql::excluded(c, accountId)) out.insert(r.integer("make_id"));
  return out;
}

json::array excludedOn(db::Conn& c, const Catalogue& cat, std::int64_t accountId) {
  json::array out;
  // An excluded id that no longer resolves to a make is left out of the answer without an error.
  for (const auto id : excludedIds(c, accountId))
    if (auto m = findMake(c, cat, accountId, id)) out.push_back(std::move(*m));
  return out;
}

json::array modelsOn(db::Conn& c, const Catalogue& cat, std::int64_t accountId, std::int64_t makeId) {
  if (!findMake(c, cat, accountId, makeId)) notFound("ERR_MAKE_NOT_FOUND");
  json::array out;
  for (const auto& r : make_sql::userModels(c, accountId, makeId))
    out.push_back(json::object{{"id", kUserIdBase + r.integer("id")}, {"name", r.text("name")}, {"makeId", makeId}, {"source", "USER"}});
  // Only a catalogue make can have catalogue models; for an own make the list ends with the
  // workspace's models.
  if (makeId < kUserIdBase)
    for (auto& m : cat.models(makeId)) out.push_back(std::move(m));
  return out;
}
}  // namespace

json::array list(db::Database& db, const Catalogue& cat, std::int64_t accountId, const std::string& search, int take,
                 int skip, std::optional<std::int64_t> include) {
  auto c = db.lease();
  const auto excludedSet = excludedIds(c, accountId);
  json::array out;
  json::array own;
  // The search text is lower-cased because the query compares it with the lower-case name, and
  // escaped so that a typed % or _ is not a wildcard.
  for (const auto& r : make_sql::userMakes(c, accountId, "%" + db::likeEscape(lower(search)) + "%"))
    own.push_back(userMake(r));
  // Own makes come first in the combined order; the page is cut from it.
  const int ownCount = static_cast<int>(own.size());
  // With 3 own makes, skip 2 and take 5, one own make is taken and the catalogue supplies 4 from
  // its start. With skip 10 no own make is taken and the catalogue skips 7.
  for (int i = skip; i < ownCount && static_cast<int>(out.size()) < take; ++i) out.push_back(own[i]);
  const int left = take - static_cast<int>(out.size());
  if (left > 0) {
    for (auto& m : cat.makes(search, left, std::max(0, skip - ownCount), excludedSet)) out.push_back(std::move(m));
  }
  // The included make ignores the search, the page and the exclusions, so a picker can still show
  // a value chosen earlier. It is appended at the end, and the answer may then hold take + 1
  // entries.
  if (include) {
    bool present = false;
    for (const auto& m : out) present = present || m.at("id").as_int64() == *include;
    if (!present)
      if (auto m = findMake(c, cat, accountId, *include)) out.push_back(std::move(*m));
  }
  return out;
}

json::object add(db::Database& db, const Catalogue& cat, std::int64_t accountId, const json::value& body) {
  const auto name = readName(body);
  auto c = db.lease();
  // An own make of that name wins over a catalogue make, and either one is returned in place of a
  // new row.
  if (auto existing = make_sql::userMakeNamed(c, accountId, name)) return userMake(*existing);
  if (auto system = cat.makeNamed(name)) return *system;
  const auto id = make_sql::insertMake(c, accountId, name, nowMs());
  return json::object{{"id", kUserIdBase + id}, {"name", name}, {"source", "USER"}};
}

json::array models(db::Database& db, const Catalogue& cat, std::int64_t accountId, std::int64_t makeId) {
  auto c = db.lease();
  return modelsOn(c, cat, accountId, makeId);
}

json::object addModel(db::Database& db, const Catalogue& cat, std::int64_t accountId, std::int64_t makeId,
                      const json::value& body) {
  const auto name = readName(body);
  auto c = db.lease();
  // modelsOn also rejects an unknown make, so no model is inserted under one. It lists own models
  // first, so an own model wins over a catalogue model of the same name.
  for (const auto& m : modelsOn(c, cat, accountId, makeId))
    if (lower(std::string(m.at("name").as_string())) == lower(name)) return m.as_object();
  const auto id = make_sql::insertModel(c, accountId, makeId, name, nowMs());
  return json::object{{"id", kUserIdBase + id}, {"name", name}, {"makeId", makeId}, {"source", "USER"}};
}

json::array excluded(db::Database& db, const Catalogue& cat, std::int64_t accountId) {
  auto c = db.lease();
  return excludedOn(c, cat, accountId);
}

json::array setExcluded(db::Database& db, const Catalogue& cat, std::int64_t accountId, const json::value& body) {
  auto c = db.lease();
  BodyReader in(body);
  std::set<std::int64_t> ids;
  // A missing or non-array makeIds is an error, while an empty array is valid and clears the list.
  if (const auto* list = in.raw("makeIds"); !list || !list->is_array()) {
    in.fail("makeIds", "ERR_MAKEIDS_INVALID_TYPE_ARRAY");
  } else {
    for (const auto& v : list->as_array())
      if (const auto id = asInt64(v); id && findMake(c, cat, accountId, *id)) ids.insert(*id);
      else in.fail("makeIds", "ERR_MAKEIDS_INVALID");
  }
  // Errors have to surface before the transaction, so that a bad id leaves the stored list as it
  // was.
  in.check();
  // Clearing and refilling share one transaction; a failed insert must not leave the workspace
  // with a partial list.
  db::Tx tx(c);
  make_sql::clearExcluded(c, accountId);
  for (const auto id : ids) make_sql::insertExcluded(c, accountId, id);
  tx.commit();
  return excludedOn(c, cat, accountId);
}

}  // namespace fx::customers::makes
