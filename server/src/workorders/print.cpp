/*
 * Builds the PDF of one work order, or a blank form when no uuid is given. worksheetDocument first
 * collects the work order, its vehicle snapshot, lines and media as data, then lays out the
 * summary and tasks, the parts on a new page, and the media on another if there are any. The JSON
 * helpers answer a missing key with an empty text or null, so the blank form runs through the same
 * summary code as a filled one. Labels are picked in English or French from the workspace's
 * preferences.
 */
#include "workorders/print.h"

#include "core/time.h"
#include "documents/document.h"
#include "documents/format.h"
#include "documents/identity.h"
#include "workorders/entries.h"
#include "workorders/printed_media.h"
#include "workorders/statuses.h"
#include "workorders/worksheet_service.h"
#include "workspace/accounts.h"

#include <string_view>
#include <vector>

namespace fx::workorders {
namespace {

using documents::Align;

// Numbers become their JSON text, so ids can be compared as strings. Booleans, lists and objects
// give an empty text.
std::string str(const json::value* v) {
  if (!v || v->is_null()) return {};
  if (v->is_string()) return std::string(v->get_string());
  if (v->is_int64() || v->is_uint64() || v->is_double()) return json::serialize(*v);
  return {};
}
std::string str(const json::value& o, std::string_view key) {
  return o.is_object() ? str(o.as_object().if_contains(key)) : std::string();
}
// Missing keys give a reference to one shared null, so lookups can be chained without checks.
// Otherwise the reference points into `o`, which must outlive it.
const json::value& at(const json::value& o, std::string_view key) {
  static const json::value none;
  if (!o.is_object()) return none;
  const auto* v = o.as_object().if_contains(key);
  return v ? *v : none;
}
std::string trimmed(std::string s) {
  const auto b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The non-empty lines of a text.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  // The bound includes size() so that the last line is handled too. "a\n\nb" has size 4: `from`
  // goes 0, 2, 3, then 5 and stops, giving "a" and "b".
  while (from <= text.size()) {
    const auto end = std::min(text.find('\n', from), text.size());
    if (auto l = trimmed(text.substr(from, end - from)); !l.empty()) out.push_back(std::move(l));
    from = end + 1;
  }
  return out;
}

// Keeps only a reference, so the Formats must live as long as this does.
struct Texts {
  const documents::Formats& f;
  std::string operator()(const std::string& en, const std::string& fr) const { return f.pick(en, fr); }
};

// The line's text: its content, else its name; the first line is its headline.
std::vector<std::string> entryLines(const json::value& e, const Texts& t) {
  auto lines = linesOf(str(e, "content"));
  if (lines.empty()) lines = linesOf(str(e, "name"));
  // The marker is replaced only as the headline; any text below it is printed as it stands.
  if (!lines.empty() && lines.front() == "__TIMELOG__") lines.front() = t("General Time Entry", "Temps général");
  return lines;
}

std::vector<json::value> statusesOf(const json::object& catalogue, const char* group) {
  std::vector<json::value> out;
  if (const auto* list = catalogue.if_contains(group); list && list->is_array())
    for (const auto& s : list->as_array()) out.push_back(s);
  return out;
}

// Every work-order status in the order TODO, IN_PROGRESS, DONE; those up to the current one ticked.
std::vector<documents::Tick> statusRow(const json::object& catalogue, std::int64_t current) {
  std::vector<documents::Tick> out;
  // A count, not an index: it is taken after the push, so the current status is ticked as well.
  // With three statuses and the second one current it is 2, and the first two are ticked. An id
  // that is not in the catalogue leaves it 0 and nothing ticked.
  std::size_t reached = 0;
  for (const char* group : kGroups)
    for (const auto& s : statusesOf(catalogue, group)) {
      out.push_back({str(s, "name"), false});
      if (at(s, "id").is_int64() && at(s, "id").as_int64() == current) reached = out.size();
    }
  for (std::size_t i = 0; i < reached; ++i) out[i].ticked = true;
  return out;
}

// Who and what: the summary's two halves (the blank form keeps the labels, without values).
std::pair<documents::Pairs, documents::Pairs> summary(const json::value& w, const json::value& snapshot, const Texts& t) {
  documents::Pairs left, right;
  const auto& customer = at(w, "customer");
  const auto fullname = trimmed(str(customer, "fullname"));
  const auto company = trimmed(str(at(customer, "address"), "name"));
  // A company name takes the customer row and moves the person to a contact row, which is dropped
  // when both names are the same.
  left.emplace_back(t("Customer", "Client"), company.empty() ? fullname : company);
  if (!company.empty() && company != fullname) left.emplace_back(t("Contact", "Contact"), fullname);
  left.emplace_back(t("Mobile", "Cellulaire"), str(customer, "mobile"));
  left.emplace_back(t("Ext. Ref.", "Réf. externe"), str(w, "poNumber"));
  const auto& tech = at(w, "technician");
  const auto techName = trimmed(str(tech, "fullname"));
  left.emplace_back(t("Technician", "Technicien"), techName.empty() ? str(tech, "username") : techName);

  const auto& mech = at(w, "mech");
  const auto& type = at(mech, "type");
  const auto typeName = trimmed(str(type, "name"));
  right.emplace_back(typeName.empty() ? t("Vehicle", "Véhicule") : typeName, trimmed(str(mech, "displayName")));
  // The values recorded when the work order was made, else the vehicle's own.
  const auto& values = at(snapshot, "fieldValues").is_array() ? at(snapshot, "fieldValues") : at(mech, "fieldValues");
  if (const auto& fields = at(type, "fields"); fields.is_array())
    for (const auto& field : fields.as_array()) {
      const auto purpose = str(field, "purpose");
      // The serial number gets a row of its own after the loop, so it is not printed twice.
      if (purpose == "MAKE_MODEL_YEAR" || purpose == "SERIAL_NUMBER") continue;
      auto label = trimmed(str(field, "name"));
      // A field without a name is labelled by its purpose, with a general label for the rest.
      if (label.empty()) {
        if (purpose == "MILEAGE") label = t("Mileage", "Kilométrage");
        else if (purpose == "ENGINE_HOURS") label = t("Engine Hours", "Heures moteur");
        else if (purpose == "RUNTIME") label = t("Runtime", "Temps de fonctionnement");
        else if (purpose == "REGISTRATION") label = t("Registration", "Immatriculation");
        else label = t("General", "Général");
      }
      std::string value;
      if (values.is_array())
        for (const auto& v : values.as_array()) {
          // The field's id is either nested under `field` or given as `equipmentFieldId`. Both
          // sides are compared as text, so 7 and "7" match. The loop does not stop at a match, so
          // the last value for a field wins; without one the row is printed empty.
          const auto id = str(at(v, "field"), "id").empty() ? str(v, "equipmentFieldId") : str(at(v, "field"), "id");
          if (id == str(field, "id")) value = str(v, "value");
        }
      right.emplace_back(label, value);
    }
  const auto vin = str(mech, "serialNumber");
  // A vehicle without a serial number gets no row, but with no vehicle at all, as on the blank
  // form, the label stays so it can be filled in by hand.
  if (!vin.empty() || mech.is_null()) right.emplace_back(t("V.I.N.", "NIV"), vin);
  return {left, right};
}

}  // namespace

PrintedDocument worksheetDocument(db::Database& db, const FileStore& files, const Principal& p,
                                  const std::optional<std::string>& uuid) {
  const auto formats = documents::Formats::of(workspace::preferences(db, p.accountId));
  const Texts t{formats};
  json::value w = nullptr, snapshot = nullptr;
  json::array entries;
  std::vector<PrintedMedia> media;
  if (uuid) {
    w = getWorksheet(db, p, *uuid);
    snapshot = mechSnapshot(db, p, *uuid).at("mechSnapshot");
    entries = worksheetEntries(db, p, *uuid).at("list").as_array();
    media = printedMedia(p, *uuid);
  }
  const auto number = uuid ? str(w, "worksheetId") : std::string();
  const auto profile = workspace::brand(db, p.accountId);
  const auto identity = documents::identityOf(profile, files);

  const auto title = t("Work order", "Bon de travail");
  documents::Footer footer{identity.name.empty() ? "Ferrovex" : identity.name,
                           uuid ? "Imprimé le " + formats.pattern(nowMs(), "DD/MM/YYYY HH:mm") : std::string()};
  documents::Document doc(uuid ? title + " #" + number : title, footer);

  // Page 1: who and what, the status, the tasks over lines for handwritten additions.
  doc.identity(identity);
  doc.titleRow(title, "#" + number, !uuid);
  // Skipped for the blank form, which has no status: as_int64 would throw on the null.
  if (uuid) doc.ticks(statusRow(statusCatalogue(db, Catalogue::worksheet, p.accountId), at(w, "statusId").as_int64()));
  const auto [left, right] = summary(w, snapshot, t);
  doc.keyValues(left, right);

  // Each DONE status of the line catalogue becomes a narrow column of the task table, after the
  // description.
  const auto done = statusesOf(statusCatalogue(db, Catalogue::entry, p.accountId), "DONE");
  documents::Table tasks;
  tasks.columns.push_back({t("Description", "Description"), 10});
  for (const auto& s : done) tasks.columns.push_back({str(s, "name"), 1.6, Align::center});
  documents::Table parts;
  parts.columns = {{t("Description", "Description"), 8}, {t("Quantity", "Quantité"), 1.6, Align::right}};
  for (const auto& e : entries) {
    const auto type = str(e, "type");
    const auto lines = entryLines(e, t);
    if (lines.empty()) continue;
    if (type == "PRODUCT") {
      // A quantity of 3 prints as "3x", a missing one as "0x".
      const auto qty = str(e, "value_measured");
      parts.rows.push_back({{lines.front(), (qty.empty() ? "0" : qty) + "x"}});
      // Further lines of the text follow as rows of their own with an empty quantity cell, so the
      // quantity shows once per part.
      for (std::size_t i = 1; i < lines.size(); ++i) parts.rows.push_back({{lines[i], ""}, true});
      continue;
    }
    documents::Row row{{lines.front()}};
    // The tick goes in the column of the line's own status; a task whose status is not in the DONE
    // group gets empty cells.
    for (const auto& s : done) row.cells.push_back(str(e, "statusId") == str(s, "id") ? "✓" : "");
    tasks.rows.push_back(std::move(row));
    for (std::size_t i = 1; i < lines.size(); ++i) tasks.rows.push_back({{lines[i]}, true});
  }
  doc.table(tasks);
  doc.ruledLines();

  // Page 2: the parts, framed.
  doc.newPage();
  doc.heading(t("Parts", "Pièces"));
  doc.table(parts);
  doc.ruledLines(true);

  // Page 3: the media.
  if (!media.empty()) {
    doc.newPage();
    doc.heading(t("Media", "Médias"));
    std::vector<documents::Picture> pictures;
    // Moves the pictures out, so `media` holds nothing usable after this loop.
    for (auto& m : media) pictures.push_back({std::move(m.picture), std::move(m.fileName)});
    doc.pictures(pictures, 3);
  }

  const auto base = t("work-order", "bon-de-travail");
  // Work order 12 is named work-order-12.pdf or bon-de-travail-12.pdf; the blank form has no
  // number in its name.
  return {doc.pdf(), uuid ? base + "-" + number + ".pdf" : base + ".pdf"};
}

}  // namespace fx::workorders
