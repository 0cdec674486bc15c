/*
 * Reads and changes the inspections of a work order. Each row holds its copied sections and its
 * answers as JSON text, which are parsed here into maps keyed by (section, item) position. A read
 * goes from the row through checkpointsOf, parseAnswers and effective to inspectionJson, which
 * also counts the progress. A change to an existing inspection locks its row inside a transaction
 * before checking and writing, so that concurrent requests take turns. Nothing is kept in memory
 * between calls: the row, its linked media and its recorded finding lines are the whole state.
 */
#include "inspections/inspection_service.h"

#include "catalogue/service_catalogue.h"
#include "core/error.h"
#include "core/ids.h"
#include "core/time.h"
#include "core/validation.h"
#include "inspections/repository.h"
#include "inspections/templates.h"
#include "workorders/entries.h"
#include "workorders/worksheet_service.h"

#include <algorithm>
#include <map>
#include <set>

namespace fx::inspections {
namespace {

using Position = std::pair<std::int64_t, std::int64_t>;

// One checkpoint's answer as parsed from JSON. A null value and an absent severity together mean
// nothing was entered, and an absent revision is compared as 0 when a save is merged.
struct Answer {
  json::value value = nullptr;
  std::optional<std::string> severity, notes;
  std::vector<std::string> media;
  std::optional<std::int64_t> revision;
};
using Answers = std::map<Position, Answer>;

// The snapshot's checkpoints: their type, label and section name, by position.
struct Checkpoints {
  // Points into snapshot below, so the two must stay together: moving the struct keeps the
  // pointed-to objects in place, while the items of a copy would still point into the snapshot
  // they were copied from.
  std::map<Position, const json::object*> items;
  // Has an entry for every section, 0 when it holds no items, so the index here is the section
  // index.
  std::vector<std::size_t> sizes;  // items per section
  json::value snapshot;
  // Expects a section that exists and has a string name: at() and as_string() throw otherwise.
  // addFindingLines passes only sections of positions found in items.
  std::string sectionName(std::int64_t s) const {
    return std::string(snapshot.as_array().at(static_cast<std::size_t>(s)).at("name").as_string());
  }
};

// Builds the position index that saves, progress and findings share. Item indexes count only the
// entries that are objects: for items [{...}, 5, {...}] the two objects get indexes 0 and 1 and
// the section size is 2. Within a section the positions therefore run from 0 without gaps, which
// progressOf relies on.
Checkpoints checkpointsOf(const std::string& snapshotText) {
  Checkpoints out;
  out.snapshot = parseOr(snapshotText, json::array{});
  // Text that parses to something other than an array counts as no sections. This must come before
  // the reference to the array is taken and before any pointer into it is stored.
  if (!out.snapshot.is_array()) out.snapshot = json::array{};
  const auto& sections = out.snapshot.as_array();
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const auto* items = sections[s].is_object() ? sections[s].as_object().if_contains("items") : nullptr;
    std::size_t n = 0;
    if (items && items->is_array())
      for (const auto& it : items->as_array())
        if (it.is_object()) out.items[{static_cast<std::int64_t>(s), static_cast<std::int64_t>(n++)}] = &it.as_object();
    out.sizes.push_back(n);
  }
  return out;
}

// Gives an empty string both for a missing key and for a value that is not a string, so callers
// cannot tell these from an empty text.
std::string textAt(const json::object& o, const char* key) {
  const auto* v = o.if_contains(key);
  return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

// Lenient, unlike mergeAnswers: this is stored text, so entries without two integer indexes and
// fields of the wrong type are left out instead of being reported. If two entries share a
// position, the later one wins. Positions are not compared with the snapshot here.
Answers parseAnswers(const std::string& text) {
  Answers out;
  const auto list = parseOr(text, json::array{});
  if (!list.is_array()) return out;
  for (const auto& v : list.as_array()) {
    if (!v.is_object()) continue;
    const auto& o = v.as_object();
    const auto* sv = o.if_contains("sectionIndex");
    const auto* iv = o.if_contains("itemIndex");
    const auto s = sv ? asInt64(*sv) : std::nullopt, i = iv ? asInt64(*iv) : std::nullopt;
    if (!s || !i) continue;
    Answer a;
    if (const auto* val = o.if_contains("value")) a.value = *val;
    if (const auto* sev = o.if_contains("severity"); sev && sev->is_string()) a.severity = std::string(sev->get_string());
    if (const auto* n = o.if_contains("notes"); n && n->is_string()) a.notes = std::string(n->get_string());
    if (const auto* m = o.if_contains("mediaUuids"); m && m->is_array())
      for (const auto& u : m->as_array())
        if (u.is_string()) a.media.emplace_back(u.get_string());
    if (const auto* r = o.if_contains("revision")) a.revision = asInt64(*r);
    out[{*s, *i}] = std::move(a);
  }
  return out;
}

// The inverse of parseAnswers, used both for storage and for replies. The map's order sorts the
// list by section, then item. Severity is always written, as null when absent, but notes and
// revision appear only when set, so that parsing the text again gives the same answers.
json::array answersJson(const Answers& answers) {
  json::array out;
  for (const auto& [pos, a] : answers) {
    json::object o{{"sectionIndex", pos.first}, {"itemIndex", pos.second}, {"value", a.value},
                   {"severity", orNull(a.severity)}};
    if (a.notes) o["notes"] = *a.notes;
    json::array media;
    for (const auto& u : a.media) media.push_back(json::value(u));
    o["mediaUuids"] = std::move(media);
    if (a.revision) o["revision"] = *a.revision;
    out.push_back(std::move(o));
  }
  return out;
}

// The answers as they count: their media only those uploaded for this inspection (a file deleted since
// drops out), and every file uploaded for a checkpoint counted on it, even before the save naming it.
Answers effective(Answers answers, const std::vector<inspection_sql::LinkedMedia>& linked) {
  // A uuid is known if it is linked anywhere in this inspection, so a file named on another
  // checkpoint than its own link stays on both.
  std::set<std::string> known;
  for (const auto& l : linked) known.insert(l.uuid);
  for (auto& [_, a] : answers) std::erase_if(a.media, [&](const std::string& u) { return !known.contains(u); });
  for (const auto& l : linked) {
    // operator[] creates an empty answer when a file is linked to a checkpoint nobody has answered
    // yet. The result can thus hold more positions than the input, but never fewer.
    auto& a = answers[{l.sectionIndex, l.itemIndex}];
    if (std::find(a.media.begin(), a.media.end(), l.uuid) == a.media.end()) a.media.push_back(l.uuid);
  }
  return answers;
}

// A photo checkpoint counts by its files alone, whatever its severity or value. Any other type
// needs a severity or a value, so notes or photos by themselves leave it open.
bool answered(const json::object& item, const Answer* a) {
  if (!a) return false;
  if (textAt(item, "type") == "PHOTO_REQUIRED") return !a->media.empty();
  return a->severity.has_value() || !a->value.is_null();
}

// Per section: answered and item counts; overall: their sums and the rounded percentage.
json::object progressOf(const Checkpoints& cp, const Answers& answers) {
  json::array sections;
  std::int64_t done = 0, total = 0;
  for (std::size_t s = 0; s < cp.sizes.size(); ++s) {
    std::int64_t sectionDone = 0;
    for (std::size_t i = 0; i < cp.sizes[s]; ++i) {
      const Position pos{static_cast<std::int64_t>(s), static_cast<std::int64_t>(i)};
      const auto it = answers.find(pos);
      // at() cannot miss here, since checkpointsOf numbers the items of each section from 0 up to
      // its size. Answers at positions outside the snapshot are never looked up and so do not
      // count.
      if (answered(*cp.items.at(pos), it == answers.end() ? nullptr : &it->second)) ++sectionDone;
    }
    sections.push_back(json::object{{"answered", sectionDone}, {"total", static_cast<std::int64_t>(cp.sizes[s])}});
    done += sectionDone;
    total += static_cast<std::int64_t>(cp.sizes[s]);
  }
  // round(done / total × 100), halves up, in integers.
  const std::int64_t percent = total == 0 ? 0 : (done * 200 + total) / (total * 2);
  return json::object{{"answered", done}, {"total", total}, {"percent", percent}, {"sections", std::move(sections)}};
}

// Needs a row with the repository's inspection columns and the media of that same inspection. The
// template's uuid is null when the join finds no template, while its name comes from the
// inspection's own copy.
json::object inspectionJson(const db::Row& r, const std::vector<inspection_sql::LinkedMedia>& linked) {
  const auto cp = checkpointsOf(r.text("template_snapshot"));
  const auto answers = effective(parseAnswers(r.text("responses")), linked);
  json::value inspector = nullptr;
  if (!r.isNull("inspector_uuid"))
    inspector = json::object{{"uuid", r.text("inspector_uuid")},
                             {"fullname", orNull(r.optText("inspector_fullname"))},
                             {"username", orNull(r.optText("inspector_username"))}};
  const auto templateUuid = orNull(r.optText("template_uuid"));
  return json::object{{"uuid", r.text("uuid")},
                      {"template", json::object{{"uuid", templateUuid}, {"name", r.text("template_name")}}},
                      {"templateUuid", templateUuid},
                      {"templateSnapshot", cp.snapshot},
                      {"responses", answersJson(answers)},
                      {"status", r.text("status")},
                      {"notes", orNull(r.optText("notes"))},
                      {"notesRevision", r.isNull("notes_revision") ? json::value(nullptr) : json::value(r.integer("notes_revision"))},
                      {"inspectedBy", inspector},
                      {"inspectedAt", r.isNull("inspected_at") ? json::value(nullptr) : json::value(isoUtc(r.integer("inspected_at")))},
                      {"createdAt", isoUtc(r.integer("created_at"))},
                      {"updatedAt", isoUtc(r.integer("updated_at"))},
                      {"progress", progressOf(cp, answers)}};
}

// The media of a single inspection. worksheetInspections asks for all its inspections at once
// instead, to spare a query for each.
std::vector<inspection_sql::LinkedMedia> mediaOf(db::Conn& c, std::int64_t inspectionId) {
  return inspection_sql::media(c, {inspectionId});
}

// Looks the inspection up by account and work order as well as uuid, so a uuid belonging to
// another work order is not found. Pass lock = true inside a transaction when the row is going to
// be changed, because the status and answers read must still hold at the time of writing.
db::Row found(db::Conn& c, const Principal& p, std::int64_t worksheetId, const std::string& uuid, bool lock = false) {
  auto r = lock ? inspection_sql::lock(c, p.accountId, worksheetId, uuid)
                : inspection_sql::byUuid(c, p.accountId, worksheetId, uuid);
  if (!r) notFound("ERR_INSPECTION_NOT_FOUND");
  return *r;
}

// Reads the row and its media again, so a reply after a change shows what the database now holds,
// joined names and new timestamps included.
json::object answer(db::Conn& c, const Principal& p, std::int64_t worksheetId, const std::string& uuid) {
  const auto r = found(c, p, worksheetId, uuid);
  return inspectionJson(r, mediaOf(c, r.integer("id")));
}

// Anything but DRAFT is refused. Before a write, call it on a row read under the lock, or a
// completion could come between this check and the write.
void draft(const db::Row& r) {
  if (r.text("status") != "DRAFT") conflict("ERR_INSPECTION_COMPLETED");
}

// The answers of a save over the stored ones: each position keeps the one with the higher revision;
// an answer without revision replaces the stored one.
void mergeAnswers(BodyReader& in, const json::value* raw, const Checkpoints& cp, Answers& stored) {
  // Leaving the list out, or sending null, keeps every stored answer. Likewise a position the list
  // does not name keeps its answer.
  if (!raw || raw->is_null()) return;
  if (!raw->is_array()) {
    in.fail("responses", "ERR_RESPONSES_INVALID_TYPE_ARRAY");
    return;
  }
  const auto& list = raw->as_array();
  for (std::size_t k = 0; k < list.size(); ++k) {
    // Errors are gathered under the element's own path, such as responses[2].severity, and the
    // loop goes on, so one reply can report several. The stored map may then hold parts of a
    // faulty body, so the caller must run in.check() before writing.
    const auto at = "responses[" + std::to_string(k) + "]";
    if (!list[k].is_object()) {
      in.fail(at, "ERR_RESPONSES_INVALID_TYPE_OBJECT");
      continue;
    }
    const auto& o = list[k].as_object();
    const auto* sv = o.if_contains("sectionIndex");
    const auto* iv = o.if_contains("itemIndex");
    const auto s = sv ? asInt64(*sv) : std::nullopt, i = iv ? asInt64(*iv) : std::nullopt;
    // Only positions of the snapshot are accepted, so an item index past the end of its section is
    // an error even if other sections are longer.
    if (!s || !i || !cp.items.contains({*s, *i})) {
      in.fail(at, "ERR_RESPONSES_POSITION_INVALID");
      continue;
    }
    // Starts empty instead of from the stored answer: an answer replaces the old one whole, so a
    // field left out or sent as null is cleared.
    Answer a;
    if (const auto* v = o.if_contains("value"); v && !v->is_null()) {
      if (v->is_string() && utf8Length(v->get_string()) > 10'000) in.fail(at + ".value", "ERR_VALUE_MAX_LENGTH");
      else if (v->is_string() || v->is_bool() || v->is_number()) a.value = *v;
      else in.fail(at + ".value", "ERR_VALUE_INVALID_TYPE");
    }
    if (const auto* v = o.if_contains("severity"); v && !v->is_null()) {
      // A severity that is not a string becomes empty text, which matches none of the three words
      // and so gets the same error as an unknown word.
      const std::string sev = v->is_string() ? std::string(v->get_string()) : "";
      if (sev == "OK" || sev == "ATTENTION" || sev == "URGENT") a.severity = sev;
      else in.fail(at + ".severity", "ERR_SEVERITY_INVALID_ENUM");
    }
    if (const auto* v = o.if_contains("notes"); v && !v->is_null()) {
      if (!v->is_string()) in.fail(at + ".notes", "ERR_NOTES_INVALID_TYPE_STRING");
      else if (utf8Length(v->get_string()) > 10'000) in.fail(at + ".notes", "ERR_NOTES_MAX_LENGTH");
      else if (!v->get_string().empty()) a.notes = std::string(v->get_string());
    }
    // Repeated uuids are taken once and entries that are not strings are passed over. Whether a
    // uuid belongs to this inspection is settled later, by effective.
    if (const auto* v = o.if_contains("mediaUuids"); v && !v->is_null()) {
      if (!v->is_array()) in.fail(at + ".mediaUuids", "ERR_MEDIAUUIDS_INVALID_TYPE_ARRAY");
      else
        for (const auto& u : v->as_array())
          if (u.is_string() && std::find(a.media.begin(), a.media.end(), u.get_string()) == a.media.end())
            a.media.emplace_back(u.get_string());
    }
    if (const auto* v = o.if_contains("revision"); v && !v->is_null()) {
      a.revision = asInt64(*v);
      if (!a.revision || *a.revision < 0) in.fail(at + ".revision", "ERR_REVISION_INVALID_TYPE_NUMBER");
    }
    const Position pos{*s, *i};
    const auto old = stored.find(pos);
    // With revision 5 stored, an incoming 4 is dropped, while 5 or 6 replaces it; accepting the
    // equal one lets a repeated save through. An answer without revision replaces the stored one
    // and also clears its revision, so the next numbered save wins from 0 up.
    if (old == stored.end() || !a.revision || *a.revision >= old->second.revision.value_or(0)) stored[pos] = std::move(a);
  }
}

std::int64_t worksheetOf(db::Conn& c, const Principal& p, const std::string& worksheetUuid) {
  return workorders::worksheetId(c, p.accountId, worksheetUuid);
}

// Refuses a position that the inspection's own snapshot lacks. The template as it is today plays
// no part.
Checkpoint readCheckpoint(const db::Row& r, const Checkpoint& at) {
  const auto cp = checkpointsOf(r.text("template_snapshot"));
  if (!cp.items.contains({at.sectionIndex, at.itemIndex})) invalid("itemIndex", "ERR_RESPONSES_POSITION_INVALID");
  return at;
}

}  // namespace

json::object worksheetInspections(db::Database& db, const Principal& p, const std::string& worksheetUuid) {
  auto c = db.lease();
  const auto rows = inspection_sql::ofWorksheet(c, p.accountId, worksheetOf(c, p, worksheetUuid));
  std::vector<std::int64_t> ids;
  for (const auto& r : rows) ids.push_back(r.integer("id"));
  std::map<std::int64_t, std::vector<inspection_sql::LinkedMedia>> media;
  // One query for all inspections, then grouped by inspection id. The lookup below makes an empty
  // list for an inspection without media.
  for (auto& l : inspection_sql::media(c, ids)) media[l.inspectionId].push_back(std::move(l));
  json::array list;
  for (const auto& r : rows) list.push_back(inspectionJson(r, media[r.integer("id")]));
  return json::object{{"list", std::move(list)}};
}

json::object startInspection(db::Database& db, const Principal& p, const std::string& worksheetUuid, const json::value& body) {
  workorders::mayChange(p);
  BodyReader in(body);
  const auto templateUuid = in.text("templateUuid", {.required = true, .requiredCode = "ERR_TEMPLATE_UUID_REQUIRED"});
  // Must come before the transaction, which dereferences templateUuid on the strength of this
  // check.
  in.check();
  return db::inTransaction(db, [&](db::Conn& c) {
    const auto worksheetId = worksheetOf(c, p, worksheetUuid);
    const auto t = foundTemplate(c, p.accountId, *templateUuid);
    // The template's name and sections are copied as they are now. From then on the inspection
    // reads its own copy, and the template's id serves only to find the uuid.
    NewInspection n{newUuid(), p.accountId, worksheetId, t.integer("id"), p.userId, t.text("name"), t.text("sections")};
    inspection_sql::insert(c, n);
    return answer(c, p, worksheetId, n.uuid);
  });
}

json::object getInspection(db::Database& db, const Principal& p, const std::string& worksheetUuid, const std::string& uuid) {
  auto c = db.lease();
  return answer(c, p, worksheetOf(c, p, worksheetUuid), uuid);
}

json::object saveInspection(db::Database& db, const Principal& p, const std::string& worksheetUuid, const std::string& uuid,
                            const json::value& body) {
  workorders::mayChange(p);
  return db::inTransaction(db, [&](db::Conn& c) {
    const auto worksheetId = worksheetOf(c, p, worksheetUuid);
    // Locked before the answers are read: two saves arriving together would otherwise merge into
    // the same old answers, and the later write would lose the earlier one's changes.
    const auto r = found(c, p, worksheetId, uuid, true);
    draft(r);
    const auto id = r.integer("id");
    const auto cp = checkpointsOf(r.text("template_snapshot"));
    auto answers = parseAnswers(r.text("responses"));
    BodyReader in(body);
    mergeAnswers(in, in.raw("responses"), cp, answers);
    auto notes = r.optText("notes");
    auto notesRevision = r.optInteger("notes_revision");
    // Same rule as for the answers: with notesRevision 3 stored, an incoming 2 is ignored, 3 or
    // more replaces the text, and notes without a revision always replace it. Empty text removes
    // the notes. Without a notes key both stored values are written back unchanged.
    if (in.has("notes")) {
      const auto revision = in.integer("notesRevision", {.min = 0});
      auto text = in.text("notes", {.trim = false, .max = 20'000});
      if (!revision || *revision >= notesRevision.value_or(0)) {
        notes = text && !text->empty() ? text : std::nullopt;
        notesRevision = revision;
      }
    }
    const auto status = in.oneOf("status", {"DRAFT", "COMPLETED"});
    // Reports what mergeAnswers and the fields above gathered; nothing may be written before this
    // point.
    in.check();
    const auto linked = mediaOf(c, id);
    // Keep only the files of this inspection (a deleted one drops out of the stored answers too).
    const auto kept = effective(answers, linked);
    // Only the media lists are taken over. Positions that effective added for a photo alone are
    // not stored, since the link brings them back at each read. at() finds every position because
    // effective removes none.
    for (auto& [pos, a] : answers) a.media = kept.at(pos).media;
    inspection_sql::saveAnswers(c, id, toJsonText(answersJson(answers)), notes, notesRevision);
    if (status == "COMPLETED") {
      // Counts kept and not answers, so that a required photo already linked, but not yet named by
      // any save, counts.
      const auto progress = progressOf(cp, kept);
      // Compares the counts and not the percentage, which rounds up: 199 of 200 already gives
      // (39800 + 200) / 400 = 100. An inspection without checkpoints has 0 of 0 and may be
      // completed.
      if (progress.at("answered") != progress.at("total")) invalid("status", "ERR_INSPECTION_INCOMPLETE");
      inspection_sql::complete(c, id, p.userId);
    }
    return answer(c, p, worksheetId, uuid);
  });
}

void deleteInspection(db::Database& db, const Principal& p, const std::string& worksheetUuid, const std::string& uuid) {
  workorders::mayChange(p);
  db::inTransaction(db, [&](db::Conn& c) {
    // The lock keeps a save or completion from slipping in between the status check and the
    // removal.
    const auto r = found(c, p, worksheetOf(c, p, worksheetUuid), uuid, true);
    draft(r);
    inspection_sql::remove(c, r.integer("id"));
    return 0;
  });
}

void checkCheckpoint(db::Database& db, const Principal& p, const std::string& worksheetUuid, const std::string& uuid,
                     const Checkpoint& at) {
  workorders::mayChange(p);
  auto c = db.lease();
  const auto r = found(c, p, worksheetOf(c, p, worksheetUuid), uuid);
  draft(r);
  // Called for its error alone: a wrong position stops the request before a file is uploaded for
  // it.
  readCheckpoint(r, at);
}

void linkMedia(db::Database& db, const Principal& p, const std::string& worksheetUuid, const std::string& uuid,
               const Checkpoint& at, const std::string& mediaUuid) {
  db::inTransaction(db, [&](db::Conn& c) {
    const auto r = found(c, p, worksheetOf(c, p, worksheetUuid), uuid, true);
    // The position is checked here again, since this is a separate call from the check made before
    // the upload.
    readCheckpoint(r, at);
    // False means that no media with this uuid exists in the account, so no link was made.
    if (!inspection_sql::linkMedia(c, p.accountId, r.integer("id"), mediaUuid, at.sectionIndex, at.itemIndex))
      notFound("ERR_MEDIA_NOT_FOUND");
    return 0;
  });
}

json::object mediaCheckpoints(db::Database& db, const Principal& p, const std::string& worksheetUuid, const std::string& uuid) {
  auto c = db.lease();
  const auto r = found(c, p, worksheetOf(c, p, worksheetUuid), uuid);
  json::object out;
  for (const auto& l : mediaOf(c, r.integer("id")))
    out[l.uuid] = json::object{{"sectionIndex", l.sectionIndex}, {"itemIndex", l.itemIndex}};
  return out;
}

json::object addFindingLines(db::Database& db, const Principal& p, const std::string& worksheetUuid, const std::string& uuid,
                             const json::value& body) {
  workorders::mayChange(p);
  // Absent means all findings, while an empty set, from an empty list in the body, means none.
  // That is why a list that was sent must set it even before its entries are read.
  std::optional<std::set<Position>> wanted;
  std::string language;
  if (!body.is_null()) {
    BodyReader in(body);
    if (const auto* list = in.raw("findings")) {
      wanted.emplace();
      if (!list->is_array()) in.fail("findings", "ERR_FINDINGS_INVALID_TYPE_ARRAY");
      else
        for (const auto& f : list->as_array()) {
          const auto* s = f.is_object() ? f.as_object().if_contains("sectionIndex") : nullptr;
          const auto* i = f.is_object() ? f.as_object().if_contains("itemIndex") : nullptr;
          const auto si = s ? asInt64(*s) : std::nullopt, ii = i ? asInt64(*i) : std::nullopt;
          if (si && ii) wanted->insert({*si, *ii});
          else in.fail("findings", "ERR_FINDINGS_POSITION_INVALID");
        }
    }
    language = in.text("language", {.max = 10}).value_or("");
    in.check();
  }
  return db::inTransaction(db, [&](db::Conn& c) {
    const auto worksheetId = worksheetOf(c, p, worksheetUuid);
    // Locked: a second request for the same findings waits, then finds their lines made.
    const auto r = found(c, p, worksheetId, uuid, true);
    const auto id = r.integer("id");
    const auto cp = checkpointsOf(r.text("template_snapshot"));
    // Findings come from the severities alone; effective can add positions for linked photos, but
    // these have no severity and are passed over below.
    const auto answers = effective(parseAnswers(r.text("responses")), mediaOf(c, id));
    const auto doneList = inspection_sql::findingLines(c, id);
    const std::set<Position> done(doneList.begin(), doneList.end());
    // The request's language goes first, then the workspace's. It decides only between the English
    // and French severity words; names and notes stay as they were entered.
    const bool en = english(language.empty() ? workspaceLanguage(c, p.accountId) : language);
    json::array lines;
    std::int64_t skipped = 0;
    for (const auto& [pos, a] : answers) {
      if (a.severity != "ATTENTION" && a.severity != "URGENT") continue;
      const auto item = cp.items.find(pos);
      // A position outside the snapshot has no label to name a line with, and one that was not
      // asked for is left alone. Neither counts as skipped, which is kept for findings that
      // already have their line.
      if (item == cp.items.end() || (wanted && !wanted->contains(pos))) continue;
      if (done.contains(pos)) {
        ++skipped;
        continue;
      }
      const auto label = textAt(*item->second, "label");
      const char* title = a.severity == "URGENT" ? (en ? "Major" : "Majeure") : (en ? "Minor" : "Mineure");
      // With section Brakes, label Pads, severity URGENT, English and the note "worn", the content
      // is "[Major] Brakes > Pads" with "worn" on the next line.
      auto content = std::string("[") + title + "] " + cp.sectionName(pos.first) + " > " + label;
      if (a.notes) content += "\n" + *a.notes;
      json::object entry{{"type", "SERVICE"},       {"name", label},
                         {"content", content},      {"sourceType", "INSPECTION"},
                         {"sourceInspectionUuid", r.text("uuid")}, {"sourceItemLabel", label},
                         {"sourceSeverity", *a.severity}};
      // The linked service names the line and prices it, while it is still in the catalogue.
      if (const auto serviceId = asInt64(item->second->contains("serviceId") ? item->second->at("serviceId") : json::value())) {
        try {
          // Throws before the entry is touched when the service cannot be had, so the line then
          // keeps the checkpoint's label as its name and has no related item.
          const auto service = catalogue::serviceOn(c, p.accountId, *serviceId);
          entry["name"] = service.at("name");
          entry["related_item"] = json::object{{"id", *serviceId}, {"type", "service"}};
        } catch (const ApiError&) {
        }
      }
      auto line = workorders::createWorksheetEntry(c, p, worksheetUuid, std::nullopt, entry);
      // Recorded in the same transaction as the line itself. This record is what makes a later
      // request skip the finding.
      inspection_sql::addFindingLine(c, id, pos.first, pos.second, line.at("id").as_int64());
      lines.push_back(std::move(line));
    }
    // Counted before the list is moved into the reply, because a moved-from array no longer tells
    // its size.
    const auto added = static_cast<std::int64_t>(lines.size());
    return json::object{{"list", std::move(lines)}, {"added", added}, {"skipped", skipped}};
  });
}

}  // namespace fx::inspections
