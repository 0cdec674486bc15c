/*
 * Keeps the rules of the status catalogues on top of the plain SQL in status_sql. A change reads
 * and validates the body into an Input, writes the fields, lets place() renumber the group, then
 * clears the other defaults if this status became the default. The row is read again at the end
 * because the numbering may have changed after the first write. Changes run in one transaction, so
 * a refused or failed step leaves no half-numbered group. New workspaces get their first statuses
 * from the two tables of defaults.
 */
#include "workorders/statuses.h"

#include "core/error.h"
#include "core/validation.h"

#include <algorithm>

namespace fx::workorders {
namespace {

constexpr const char* kDefaultColor = "#6b7280";

// Needs '#' and six hex digits: "#3b82f6" passes, the short form "#fff" does not. The cast matters
// because isxdigit is undefined for negative char values.
bool isColor(const std::string& s) {
  return s.size() == 7 && s[0] == '#' &&
         std::all_of(s.begin() + 1, s.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) != 0; });
}

json::object statusJson(Catalogue k, const db::Row& r) {
  json::object o{{"id", r.integer("id")},
                 {"name", r.text("name")},
                 {"group", r.text("status_group")},
                 {"isDefault", r.flag("is_default")},
                 {"order", r.integer("sort_order")}};
  if (k == Catalogue::worksheet) {
    o["color"] = r.text("color");
    o["count"] = r.integer("count");
  }
  return o;
}

// Turns an id from another account into the same not-found error as an id that does not exist.
db::Row found(db::Conn& c, Catalogue k, std::int64_t accountId, std::int64_t id) {
  auto r = status_sql::byId(c, k, accountId, id);
  if (!r) notFound("ERR_STATUS_NOT_FOUND");
  return *r;
}

// The fields of the body over `current` (a new status: empty name, no group).
struct Input {
  StatusFields fields;
  std::optional<std::int64_t> order;
};

// A new status must bring a name and a group. For a change they are read only when present, but
// are then required to hold a value. Nothing is written until in.check() has passed.
Input readInput(Catalogue k, const json::value& body, StatusFields current, bool creating) {
  BodyReader in(body);
  Input out{std::move(current), std::nullopt};
  auto& f = out.fields;
  if (creating || in.has("name"))
    if (auto v = in.text("name", {.required = true, .max = 100})) f.name = *v;
  if (creating || in.has("group"))
    if (auto v = in.oneOf("group", {"TODO", "IN_PROGRESS", "DONE"}, true)) f.group = *v;
  if (auto v = in.boolean("isDefault")) f.isDefault = *v;
  if (k == Catalogue::worksheet) {
    if (auto v = in.text("color")) {
      if (isColor(*v)) f.color = *v;
      else in.fail("color", "ERR_COLOR_INVALID_FORMAT");
    }
    // Reached by a new status without a colour, and by a stored one whose colour is null.
    if (!f.color) f.color = kDefaultColor;
  }
  out.order = in.integer("order", {.min = 0, .max = 1'000'000});
  in.check();
  return out;
}

// Puts the status at `position` of its group (the end when past it) and numbers the group 0, 1, 2...
void place(db::Conn& c, Catalogue k, std::int64_t accountId, std::int64_t id, const std::string& group,
           std::optional<std::int64_t> position) {
  auto ids = status_sql::groupIds(c, k, accountId, group);
  // The status is taken out before its position is worked out, so the position counts the others
  // only. With ids 4, 7, 9, placing 9 at 0 gives 9, 4, 7; placing 4 at 50 is capped at 2 and gives
  // 7, 9, 4.
  std::erase(ids, id);
  const auto at = std::min<std::size_t>(position ? static_cast<std::size_t>(*position) : ids.size(), ids.size());
  ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(at), id);
  for (std::size_t i = 0; i < ids.size(); ++i) status_sql::setOrder(c, k, ids[i], group, static_cast<std::int64_t>(i));
}

struct DefaultStatus {
  const char* group;
  const char* en;
  const char* fr;
  const char* color;
  bool isDefault;
};

constexpr DefaultStatus kWorksheetDefaults[] = {
    {"TODO", "To do", "À faire", "#6b7280", true},
    {"IN_PROGRESS", "In progress", "En cours", "#3b82f6", false},
    {"IN_PROGRESS", "Waiting for parts", "En attente de pièces", "#f59e0b", false},
    {"DONE", "Completed", "Terminé", "#22c55e", false},
};
constexpr DefaultStatus kEntryDefaults[] = {
    {"TODO", "To do", "À faire", nullptr, true},
    {"IN_PROGRESS", "In progress", "En cours", nullptr, false},
    {"DONE", "Done", "Fait", nullptr, false},
};

template <class List>
void addDefaults(db::Conn& c, Catalogue k, std::int64_t accountId, bool english, const List& list) {
  // An account with any status in this catalogue is left alone, so running this again adds
  // nothing.
  if (status_sql::any(c, k, accountId)) return;
  std::int64_t order = 0;
  const char* group = "";
  for (const auto& d : list) {
    if (std::string_view(group) != d.group) order = 0;
    group = d.group;
    StatusFields f{english ? d.en : d.fr, d.group, d.color ? std::optional<std::string>(d.color) : std::nullopt, d.isDefault};
    status_sql::insert(c, k, accountId, f, order++);
  }
}

}  // namespace

json::object statusCatalogue(db::Database& db, Catalogue k, std::int64_t accountId) {
  auto c = db.lease();
  json::object out;
  // Groups without statuses still appear, as empty arrays. The arrays must exist before the loop
  // below appends to them.
  for (const char* g : kGroups) out[g] = json::array{};
  for (const auto& r : status_sql::all(c, k, accountId)) out[r.text("status_group")].as_array().push_back(statusJson(k, r));
  return out;
}

json::object createStatus(db::Database& db, Catalogue k, std::int64_t accountId, const json::value& body) {
  const auto in = readInput(k, body, {}, true);
  return db::inTransaction(db, [&](db::Conn& c) {
    // Position 0 is provisional; place() sets the real one, the end of the group if the body gave
    // no order.
    const auto id = status_sql::insert(c, k, accountId, in.fields, 0);
    place(c, k, accountId, id, in.fields.group, in.order);
    if (in.fields.isDefault) status_sql::clearDefaults(c, k, accountId, id);
    return statusJson(k, found(c, k, accountId, id));
  });
}

json::object patchStatus(db::Database& db, Catalogue k, std::int64_t accountId, std::int64_t id, const json::value& body) {
  return db::inTransaction(db, [&](db::Conn& c) {
    const auto row = found(c, k, accountId, id);
    const auto oldGroup = row.text("status_group");
    const auto in = readInput(k, body, {row.text("name"), oldGroup, row.optText("color"), row.flag("is_default")}, false);
    const bool moved = in.fields.group != oldGroup;
    // Checked before any write, while the status still counts in its old group.
    if (moved && status_sql::groupIds(c, k, accountId, oldGroup).size() <= 1) conflict("ERR_CANNOT_MOVE_ONLY_STATUS_IN_GROUP");
    status_sql::update(c, k, id, in.fields);
    if (moved || in.order) place(c, k, accountId, id, in.fields.group, in.order);
    // Closes the gap left in the old group: putting its first status at 0 keeps the order and
    // renumbers the rest. The check above ensures that a first one remains.
    if (moved) place(c, k, accountId, status_sql::groupIds(c, k, accountId, oldGroup).front(), oldGroup, 0);
    if (in.fields.isDefault) status_sql::clearDefaults(c, k, accountId, id);
    return statusJson(k, found(c, k, accountId, id));
  });
}

void deleteStatus(db::Database& db, Catalogue k, std::int64_t accountId, std::int64_t id) {
  db::inTransaction(db, [&](db::Conn& c) {
    const auto row = found(c, k, accountId, id);
    if (status_sql::groupIds(c, k, accountId, row.text("status_group")).size() <= 1)
      conflict("ERR_CANNOT_DELETE_ONLY_STATUS_IN_GROUP");
    if (status_sql::inUse(c, k, id)) conflict("ERR_CANNOT_DELETE_STATUS_WITH_WORKSHEETS");
    status_sql::remove(c, k, id);
    return 0;
  });
}

void addDefaultStatuses(db::Conn& c, std::int64_t accountId, const std::string& language) {
  // "en" and "en-CA" give English names; any other language gives French.
  const bool english = language.rfind("en", 0) == 0;
  addDefaults(c, Catalogue::worksheet, accountId, english, kWorksheetDefaults);
  addDefaults(c, Catalogue::entry, accountId, english, kEntryDefaults);
}

void addDefaultStatusesEverywhere(db::Database& db) {
  auto c = db.lease();
  for (const auto& a : status_sql::accountsWithoutStatuses(c)) {
    const auto prefs = parseOr(a.text("preferences"), json::object{});
    const auto language = prefs.is_object() ? textOf(prefs.as_object(), "language") : std::string();
    // One transaction per workspace: if a later one fails, those already filled stay filled.
    db::Tx tx(c);
    addDefaultStatuses(c, a.integer("id"), language);
    tx.commit();
  }
}

db::Row worksheetStatus(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  auto r = status_sql::byId(c, Catalogue::worksheet, accountId, id);
  // A bad status here is a field of the work order's body, hence a validation error and not a
  // not-found.
  if (!r) invalid("statusId", "ERR_STATUSID_INVALID");
  return *r;
}

}  // namespace fx::workorders
