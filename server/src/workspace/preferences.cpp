/*
 * Merges workspace preferences in layers: defaults at the bottom, what is stored above them, then
 * a submitted record on top. validatePreferences starts from the completed current record and
 * overwrites just the fields that were sent and passed their rule, collecting failures until the
 * check at the end. The caller therefore gets a full record to store, or an exception.
 */
#include "workspace/preferences.h"

#include "core/time.h"
#include "core/validation.h"

#include <regex>

namespace fx::workspace {

json::object defaultPreferences() {
  return json::object{
      {"dateTime", json::object{{"dateFormat", "MM/DD/YYYY"}, {"timeFormat", "HH:mm"}, {"timezone", "America/Toronto"}}},
      {"language", "fr-CA"},
      {"currency", "CAD"},
      {"invoiceStartNumber", 1},
      {"worksheetStartNumber", 1},
      {"showCustomerTaxId", true},
  };
}

json::object withDefaults(const json::value& stored) {
  auto out = defaultPreferences();
  if (const auto* o = stored.if_object()) {
    for (const auto& [k, v] : *o) {
      // dateTime is merged key by key: a stored {"timezone": "Europe/Paris"} keeps the default
      // dateFormat and timeFormat, where plain assignment would drop them. Other keys replace the
      // default whole.
      if (k == "dateTime" && v.is_object()) {
        for (const auto& [dk, dv] : v.as_object()) out["dateTime"].as_object()[dk] = dv;
      } else {
        out[k] = v;
      }
    }
  }
  return out;
}

json::object validatePreferences(const json::value& body, const json::object& current) {
  BodyReader in(body);
  auto out = withDefaults(current);
  const NumberRule startRule{.min = 0, .max = 999999999};
  if (auto v = in.integer("invoiceStartNumber", startRule)) out["invoiceStartNumber"] = *v;
  if (auto v = in.integer("worksheetStartNumber", startRule)) out["worksheetStartNumber"] = *v;
  if (auto v = in.text("language", {.max = 16})) out["language"] = *v;
  if (auto v = in.text("currency", {.max = 8})) out["currency"] = *v;
  if (auto dt = in.object("dateTime")) {
    auto& target = out["dateTime"].as_object();
    if (auto v = dt->oneOf("dateFormat", {"MM/DD/YYYY", "DD/MM/YYYY", "YYYY-MM-DD"})) target["dateFormat"] = *v;
    if (auto v = dt->oneOf("timeFormat", {"HH:mm", "hh:mm A"})) target["timeFormat"] = *v;
    if (auto v = dt->text("timezone", {.max = 64})) {
      if (isTimeZone(*v)) target["timezone"] = *v;
      else dt->fail("timezone", "ERR_DATETIME_TIMEZONE_INVALID");
    }
  }
  if (auto rates = in.object("hourlyRates")) {
    // hourlyRates has no default, so the first save starts from an empty object; later ones keep
    // the field that was not sent.
    json::object r = out.contains("hourlyRates") && out["hourlyRates"].is_object() ? out["hourlyRates"].as_object() : json::object{};
    if (auto v = rates->oneOf("rateType", {"FLAT", "STANDARD"})) r["rateType"] = *v;
    if (const auto* raw = rates->raw("valuePerUnit")) {
      // A decimal written as text; a plain JSON number is taken too.
      static const std::regex decimal(R"(^\d+(\.\d+)?$)");
      std::string text;
      if (raw->is_string()) text = std::string(raw->get_string());
      else if (raw->is_number()) text = json::serialize(*raw);
      // "85.50" passes; "-1", ".5" and "1,5" do not. A value that is neither string nor number
      // leaves text empty and fails too.
      if (std::regex_match(text, decimal) && text.size() <= 18) r["valuePerUnit"] = text;
      else rates->fail("valuePerUnit", "Must be a valid decimal number");
    }
    out["hourlyRates"] = std::move(r);
  }
  if (auto legal = in.object("legal")) {
    json::object l = out.contains("legal") && out["legal"].is_object() ? out["legal"].as_object() : json::object{};
    // A key that was sent but yields no text is stored as "", which lets a field be cleared; a key
    // left out keeps its value.
    for (const char* k : {"registrationNumber", "legalForm", "shareCapital", "registrationCity"})
      if (auto v = legal->text(k, {.max = 255})) l[k] = *v;
      else if (legal->has(k)) l[k] = "";
    out["legal"] = std::move(l);
  }
  if (auto v = in.boolean("showCustomerTaxId")) out["showCustomerTaxId"] = *v;
  // Has to come before the return: the fail() calls above only record errors, and this is where
  // they throw.
  in.check();
  return out;
}

}  // namespace fx::workspace
