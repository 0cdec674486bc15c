/*
 * Checks, stores and returns inspection templates, and builds the starter template from a fixed
 * bilingual table. Creating and updating run in one transaction: readTemplate gathers the problems
 * of the body, the SQL layer writes the row, and the row is read back and turned into JSON by
 * templateJson. Updates and deletions first pass through editable, which refuses system templates;
 * duplicating does not, and yields an ordinary copy. Section and item order is normalised on the
 * way in, so what readSections stores is numbered from 0 without gaps.
 */
#include "inspections/templates.h"

#include "catalogue/service_catalogue.h"
#include "core/error.h"
#include "core/ids.h"
#include "core/time.h"
#include "core/validation.h"
#include "customers/equipment.h"
#include "inspections/repository.h"

#include <algorithm>

namespace fx::inspections {
namespace {

// The equipment type appears twice, as a bare id and as an {id, name} object, and both are null
// when the template has none. The row must come from a query that also selects
// equipment_type_name. Stored sections that can't be parsed are shown as an empty list instead of
// failing the request.
json::object templateJson(const db::Row& r) {
  json::value type = nullptr;
  if (!r.isNull("equipment_type_id"))
    type = json::object{{"id", r.integer("equipment_type_id")}, {"name", r.optText("equipment_type_name").value_or("")}};
  return json::object{{"uuid", r.text("uuid")},
                      {"name", r.text("name")},
                      {"description", orNull(r.optText("description"))},
                      {"equipmentTypeId", r.isNull("equipment_type_id") ? json::value(nullptr) : json::value(r.integer("equipment_type_id"))},
                      {"equipmentType", type},
                      {"isDefault", r.flag("is_default")},
                      {"isSystem", r.flag("is_system")},
                      {"frameworkCode", orNull(r.optText("framework_code"))},
                      {"sections", parseOr(r.text("sections"), json::array{})},
                      {"createdAt", isoUtc(r.integer("created_at"))},
                      {"updatedAt", isoUtc(r.integer("updated_at"))}};
}

// A number given as a JSON number or as decimal text ("12.5"); empty text and null are none.
std::optional<double> numberOf(const json::value* v, bool& bad) {
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_number()) return v->to_number<double>();
  if (v->is_string()) {
    const std::string s(v->get_string());
    if (s.empty()) return std::nullopt;
    try {
      std::size_t used = 0;
      // stod accepts a number followed by other text, so the length it used is compared: "12.5mm"
      // uses 4 of 6 characters and is refused. Text such as "abc" makes it throw, and that also
      // ends at `bad` below.
      const double d = std::stod(s, &used);
      if (used == s.size()) return d;
    } catch (const std::exception&) {
    }
  }
  // Sets `bad` so that the caller can tell an unreadable value from one that was simply not given;
  // both return nullopt.
  bad = true;
  return std::nullopt;
}

// A missing key, a value that is not a string and a text of blanks all come back empty, so callers
// need just one test for "not given".
std::string trimmedText(const json::object& o, const char* key) {
  const auto* v = o.if_contains(key);
  if (!v || !v->is_string()) return {};
  std::string s(v->get_string());
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  // The length runs from the first to the last non-blank character: for "  ab " these are at 2 and
  // 3, which gives 3 - 2 + 1 = 2.
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Objects of a list in their `order` (their place in the list when they carry none or the same one).
std::vector<const json::object*> ordered(const json::array& list) {
  // The pointers lead into `list`, which must stay alive and unchanged while the result is used.
  std::vector<std::pair<std::int64_t, const json::object*>> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Skipped entries make the result shorter than the list; readSections compares the sizes of
    // the section lists to report this.
    if (!list[i].is_object()) continue;
    const auto* order = list[i].as_object().if_contains("order");
    // An `order` that asInt64 can't read also falls back to the place in the list. Orders 5, none,
    // 0 give the keys 5, 1, 0, so the three entries come out reversed.
    out.emplace_back(order ? asInt64(*order).value_or(static_cast<std::int64_t>(i)) : static_cast<std::int64_t>(i),
                     &list[i].as_object());
  }
  // The sort has to be stable: entries with equal keys keep the order in which they were sent.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const json::object*> objects;
  for (const auto& [_, o] : out) objects.push_back(o);
  return objects;
}

// The sections of a body, checked and numbered by position; every problem is reported.
json::array readSections(db::Conn& c, std::int64_t accountId, BodyReader& in, const json::value* raw) {
  json::array sections;
  if (!raw || !raw->is_array() || raw->as_array().empty()) {
    in.fail("sections", "ERR_SECTIONS_MIN_ONE");
    return sections;
  }
  const auto list = ordered(raw->as_array());
  if (list.size() != raw->as_array().size()) in.fail("sections", "ERR_SECTIONS_INVALID_TYPE_OBJECT");
  // Counts places after sorting, so "sections[0]" in an error names the section with the lowest
  // order, which need not be the first one sent. Item paths work the same way.
  for (std::size_t si = 0; si < list.size(); ++si) {
    const auto& s = *list[si];
    const auto at = "sections[" + std::to_string(si) + "]";
    const auto name = trimmedText(s, "name");
    if (name.empty()) in.fail(at + ".name", "ERR_SECTION_NAME_REQUIRED");
    else if (utf8Length(name) > 200) in.fail(at + ".name", "ERR_SECTION_NAME_MAX_LENGTH");
    json::array items;
    const auto* rawItems = s.if_contains("items");
    if (!rawItems || !rawItems->is_array() || rawItems->as_array().empty()) {
      in.fail(at + ".items", "ERR_SECTION_ITEMS_MIN_ONE");
    } else {
      const auto itemList = ordered(rawItems->as_array());
      for (std::size_t ii = 0; ii < itemList.size(); ++ii) {
        const auto& it = *itemList[ii];
        const auto itAt = at + ".items[" + std::to_string(ii) + "]";
        const auto label = trimmedText(it, "label");
        if (label.empty()) in.fail(itAt + ".label", "ERR_LABEL_REQUIRED");
        else if (utf8Length(label) > 500) in.fail(itAt + ".label", "ERR_LABEL_MAX_LENGTH");
        std::string type = "CHECK";
        if (const auto* t = it.if_contains("type"); t && !t->is_null()) {
          // A type that is not a string becomes "", which matches none of kItemTypes and so fails
          // the same check as an unknown word.
          type = t->is_string() ? std::string(t->get_string()) : "";
          if (std::none_of(std::begin(kItemTypes), std::end(kItemTypes), [&](const char* k) { return type == k; }))
            in.fail(itAt + ".type", "ERR_TYPE_INVALID_ENUM");
        }
        // Checkpoints are required unless the body says false; null counts as not given.
        bool required = true;
        if (const auto* r = it.if_contains("required"); r && !r->is_null()) {
          if (r->is_bool()) required = r->get_bool();
          else in.fail(itAt + ".required", "ERR_REQUIRED_INVALID_TYPE_BOOLEAN");
        }
        json::value serviceId = nullptr;
        if (const auto* sv = it.if_contains("serviceId"); sv && !sv->is_null()) {
          const auto id = asInt64(*sv);
          bool known = false;
          if (id && *id > 0) {
            // serviceOn is used here only to learn whether the service can be found for this
            // workspace. Its ApiError becomes a field error, so checking goes on with the
            // remaining items; other exceptions still leave the function.
            try {
              catalogue::serviceOn(c, accountId, *id);
              known = true;
            } catch (const ApiError&) {
            }
          }
          if (known) serviceId = *id;
          else in.fail(itAt + ".serviceId", "ERR_SERVICEID_INVALID");
        }
        // The order sent by the client is replaced by the place after sorting: items sent with
        // orders 10, 20, 30 are stored as 0, 1, 2.
        json::object item{{"label", label}, {"type", type}, {"order", static_cast<std::int64_t>(ii)},
                          {"required", required}, {"serviceId", serviceId}};
        // Just MEASURE items get options, an empty object if none were given. Options sent with
        // another type are dropped without an error.
        if (type == "MEASURE") {
          json::object options;
          if (const auto* o = it.if_contains("options"); o && o->is_object()) {
            const auto unit = trimmedText(o->as_object(), "unit");
            if (utf8Length(unit) > 50) in.fail(itAt + ".options.unit", "ERR_UNIT_MAX_LENGTH");
            else if (!unit.empty()) options["unit"] = unit;
            for (const char* k : {"min", "max"}) {
              bool bad = false;
              const auto n = numberOf(o->as_object().if_contains(k), bad);
              // The second letter tells the two keys apart: 'i' in "min", 'a' in "max".
              if (bad) in.fail(itAt + ".options." + k, std::string("ERR_") + (k[1] == 'i' ? "MIN" : "MAX") + "_INVALID_TYPE_NUMBER");
              else if (n) options[k] = *n;
            }
          }
          item["options"] = std::move(options);
        }
        items.push_back(std::move(item));
      }
    }
    // Added even when its name or items failed, so that later sections are still checked; the
    // check at the end of readTemplate keeps such a list from being stored.
    sections.push_back(json::object{{"name", name}, {"order", static_cast<std::int64_t>(si)}, {"items", std::move(items)}});
  }
  return sections;
}

// Reads a whole template, not a patch: a description or equipment type left out comes back as
// none, and isDefault as false. An update therefore clears what its body omits, except the
// framework code, which updateTemplate puts back.
TemplateFields readTemplate(db::Conn& c, std::int64_t accountId, const json::value& body) {
  BodyReader in(body);
  TemplateFields f;
  f.name = in.text("name", {.required = true, .max = 200, .requiredCode = "ERR_NAME_REQUIRED"}).value_or("");
  if (in.has("description")) {
    auto d = in.text("description", {.max = 5000});
    f.description = d && !d->empty() ? d : std::nullopt;
  }
  if (in.has("equipmentTypeId")) {
    f.equipmentTypeId = in.integer("equipmentTypeId", {.min = 1});
    // The type is looked up within the workspace, so an id that exists only elsewhere is refused
    // like an unknown one.
    if (f.equipmentTypeId && !customers::equipment::type(c, accountId, *f.equipmentTypeId))
      in.fail("equipmentTypeId", "ERR_EQUIPMENTTYPEID_INVALID");
  }
  f.isDefault = in.boolean("isDefault").value_or(false);
  if (in.has("frameworkCode")) {
    auto code = in.text("frameworkCode", {.max = 50});
    f.frameworkCode = code && !code->empty() ? code : std::nullopt;
  }
  f.sections = toJsonText(readSections(c, accountId, in, in.raw("sections")));
  // Must stay after the last read and before `f` is used: failures are only collected until here,
  // and `f` may hold partly read values.
  in.check();
  return f;
}

// Gives the row and not just a yes, because the update and remove statements take a bare id. This
// lookup by workspace and uuid is what ties that id to the caller's workspace.
db::Row editable(db::Conn& c, std::int64_t accountId, const std::string& uuid) {
  auto r = foundTemplate(c, accountId, uuid);
  if (r.flag("is_system")) forbidden("ERR_TEMPLATE_SYSTEM");
  return r;
}

// One starter checkpoint in both languages. Unit and limits are filled in for MEASURE entries and
// left at their defaults for the others.
struct Item {
  const char* en;
  const char* fr;
  const char* type;
  const char* unit = nullptr;
  std::optional<double> min{}, max{};
};
struct Section {
  const char* en;
  const char* fr;
  std::vector<Item> items;
};

// Built once, on the first call, and then shared read-only. The place of a section or item in this
// table becomes its stored order.
const std::vector<Section>& starterSections() {
  static const std::vector<Section> sections = {
      {"Exterior", "Extérieur",
       {{"Lights and signals", "Feux et clignotants", "CHECK"},
        {"Wiper blades", "Balais d'essuie-glace", "CHECK"},
        {"Body and glass", "Carrosserie et vitrage", "CHECK"}}},
      {"Tyres", "Pneus",
       {{"Front tread depth", "Profondeur des sculptures avant", "MEASURE", "mm", 0, 12},
        {"Rear tread depth", "Profondeur des sculptures arrière", "MEASURE", "mm", 0, 12},
        {"Tyre pressure", "Pression des pneus", "CHECK"}}},
      {"Brakes", "Freins",
       {{"Brake pads", "Plaquettes de frein", "CHECK"},
        {"Brake discs", "Disques de frein", "CHECK"},
        {"Brake fluid", "Liquide de frein", "CHECK"}}},
      {"Under the hood", "Sous le capot",
       {{"Engine oil level", "Niveau d'huile moteur", "CHECK"},
        {"Coolant level", "Niveau de liquide de refroidissement", "CHECK"},
        {"Battery voltage", "Tension de la batterie", "MEASURE", "V", 0, 16},
        {"Belts and hoses", "Courroies et durites", "CHECK"}}},
      {"Road test", "Essai routier",
       {{"Odometer photo", "Photo du compteur", "PHOTO_REQUIRED"},
        {"Road test remarks", "Remarques de l'essai routier", "TEXT"}}},
  };
  return sections;
}

}  // namespace

// Looks for "en" at position 0 only: "en" and "en-GB" match, while "fr", "EN" and an empty text do
// not and so read as French.
bool english(const std::string& language) { return language.rfind("en", 0) == 0; }

// Gives an empty text when the preferences are missing, can't be parsed or are not an object,
// which english() then takes as French.
std::string workspaceLanguage(db::Conn& c, std::int64_t accountId) {
  const auto prefs = parseOr(template_sql::accountPreferences(c, accountId).value_or(""), json::object{});
  return prefs.is_object() ? textOf(prefs.as_object(), "language") : std::string();
}

// A template of another workspace is reported exactly like one that does not exist.
db::Row foundTemplate(db::Conn& c, std::int64_t accountId, const std::string& uuid) {
  auto r = template_sql::byUuid(c, accountId, uuid);
  if (!r) notFound("ERR_TEMPLATE_NOT_FOUND");
  return *r;
}

json::object listTemplates(db::Database& db, const Principal& p, std::optional<std::int64_t> equipmentTypeId,
                           std::optional<bool> isDefault) {
  auto c = db.lease();
  json::array list;
  for (const auto& r : template_sql::list(c, p.accountId, equipmentTypeId, isDefault)) list.push_back(templateJson(r));
  return json::object{{"list", std::move(list)}};
}

json::object createTemplate(db::Database& db, const Principal& p, const json::value& body) {
  return db::inTransaction(db, [&](db::Conn& c) {
    const auto f = readTemplate(c, p.accountId, body);
    const auto uuid = newUuid();
    template_sql::insert(c, p.accountId, uuid, f, false);
    // Read back instead of built from `f`, because the reply needs the type's name and the
    // timestamps, which only the row carries.
    return templateJson(foundTemplate(c, p.accountId, uuid));
  });
}

json::object updateTemplate(db::Database& db, const Principal& p, const std::string& uuid, const json::value& body) {
  return db::inTransaction(db, [&](db::Conn& c) {
    // Comes before the body is read, so an unknown or system template is answered as such,
    // whatever the body holds.
    const auto row = editable(c, p.accountId, uuid);
    auto f = readTemplate(c, p.accountId, body);
    // Carried, not edited: a body without it keeps the template's.
    if (!body.as_object().contains("frameworkCode")) f.frameworkCode = row.optText("framework_code");
    template_sql::update(c, row.integer("id"), f);
    return templateJson(foundTemplate(c, p.accountId, uuid));
  });
}

void deleteTemplate(db::Database& db, const Principal& p, const std::string& uuid) {
  db::inTransaction(db, [&](db::Conn& c) {
    template_sql::remove(c, editable(c, p.accountId, uuid).integer("id"));
    return 0;
  });
}

json::object duplicateTemplate(db::Database& db, const Principal& p, const std::string& uuid) {
  return db::inTransaction(db, [&](db::Conn& c) {
    // Uses foundTemplate and not editable, so system templates can be copied too. The copy is
    // stored as neither default nor system, and can therefore be edited and deleted.
    const auto row = foundTemplate(c, p.accountId, uuid);
    TemplateFields f{row.text("name") + (english(workspaceLanguage(c, p.accountId)) ? " (copy)" : " (copie)"),
                     row.optText("description"),
                     row.optInteger("equipment_type_id"),
                     false,
                     row.optText("framework_code"),
                     row.text("sections")};
    const auto copy = newUuid();
    template_sql::insert(c, p.accountId, copy, f, false);
    return templateJson(foundTemplate(c, p.accountId, copy));
  });
}

void addStarterTemplate(db::Conn& c, std::int64_t accountId, const std::string& language) {
  // Makes repeated calls harmless: a workspace that already has a starter is left as it is.
  if (template_sql::hasStarter(c, accountId)) return;
  const bool en = english(language);
  json::array sections;
  for (const auto& s : starterSections()) {
    json::array items;
    for (const auto& it : s.items) {
      // items.size() is read before the item is added, so the first one gets order 0.
      json::object item{{"label", en ? it.en : it.fr}, {"type", it.type}, {"order", static_cast<std::int64_t>(items.size())},
                        {"required", true}, {"serviceId", nullptr}};
      // Compared as a string_view because `type` is a char pointer, and == on two pointers would
      // compare addresses, not text.
      if (std::string_view(it.type) == "MEASURE") {
        json::object options;
        if (it.unit) options["unit"] = it.unit;
        // Tests whether a limit is present, not its value, so a minimum of 0 is stored.
        if (it.min) options["min"] = *it.min;
        if (it.max) options["max"] = *it.max;
        item["options"] = std::move(options);
      }
      items.push_back(std::move(item));
    }
    sections.push_back(json::object{{"name", en ? s.en : s.fr}, {"order", static_cast<std::int64_t>(sections.size())}, {"items", std::move(items)}});
  }
  TemplateFields f{en ? "Vehicle inspection" : "Inspection du véhicule",
                   en ? "The usual checkpoints of a vehicle in for service."
                      : "Les points de contrôle habituels d'un véhicule en atelier.",
                   std::nullopt, true, std::nullopt, toJsonText(sections)};
  template_sql::insert(c, accountId, newUuid(), f, true);
}

// Each workspace gets its own transaction, so a failure part way keeps the starters already
// committed. It also ends the loop; a later run picks up the workspaces still without one.
void addStarterTemplatesEverywhere(db::Database& db) {
  auto c = db.lease();
  for (const auto& a : template_sql::accountsWithoutStarter(c)) {
    const auto prefs = parseOr(a.optText("preferences").value_or(""), json::object{});
    db::Tx tx(c);
    addStarterTemplate(c, a.integer("id"), prefs.is_object() ? textOf(prefs.as_object(), "language") : std::string());
    tx.commit();
  }
}

}  // namespace fx::inspections
