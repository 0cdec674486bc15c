/*
 * Holds the SQL for inspection templates and inspections, with one small function for each
 * statement. The functions work on the connection they are given, so the caller decides which of
 * them share a transaction. Templates and inspections are looked up within an account, but updates
 * and removals go by row id alone, so their callers must take the id from such a lookup first. The
 * rules on status and revisions are not enforced here: the statements write what they are given.
 */
#include "inspections/repository.h"

#include "core/time.h"

namespace fx::inspections {
namespace {

// Ends inside its WHERE clause, so that callers can append further AND conditions and an ORDER BY.
// The account test for the equipment type sits in the join: a type from elsewhere leaves the
// type's name null instead of hiding the template.
constexpr std::string_view kTemplateColumns =
    "SELECT t.id, t.uuid, t.name, t.description, t.equipment_type_id, e.name AS equipment_type_name, t.is_default, "
    "t.is_system, t.framework_code, t.sections, t.created_at, t.updated_at FROM inspection_templates t "
    "LEFT JOIN equipment_types e ON e.id = t.equipment_type_id AND e.account_id = t.account_id "
    "WHERE t.account_id = :account";
constexpr std::string_view kTemplateInsert =
    "INSERT INTO inspection_templates (uuid, account_id, name, description, equipment_type_id, is_default, is_system, "
    "framework_code, sections, created_at, updated_at) VALUES (:uuid, :account, :name, :description, :type, :default, "
    ":system, :framework, :sections, :now, :now) RETURNING id";
// Leaves is_system, uuid and created_at alone, so editing a starter template does not take away
// its mark.
constexpr std::string_view kTemplateUpdate =
    "UPDATE inspection_templates SET name = :name, description = :description, equipment_type_id = :type, "
    "is_default = :default, framework_code = :framework, sections = :sections, updated_at = :now WHERE id = :id";
constexpr std::string_view kTemplateDelete = "DELETE FROM inspection_templates WHERE id = :id";
// An account counts as lacking a starter when none of its templates has is_system = 1, however
// many others it has.
constexpr std::string_view kAccountsWithoutStarter =
    "SELECT a.id, a.preferences FROM accounts a WHERE NOT EXISTS "
    "(SELECT 1 FROM inspection_templates t WHERE t.account_id = a.id AND t.is_system = 1)";
constexpr std::string_view kHasStarter =
    "SELECT 1 AS one FROM inspection_templates WHERE account_id = :account AND is_system = 1 LIMIT 1";
constexpr std::string_view kPreferences = "SELECT preferences FROM accounts WHERE id = :account";

// Ends inside its WHERE clause too. The name and snapshot come from the inspection's own columns,
// so they are there even when the left join finds no template and template_uuid is null. A missing
// inspector leaves the user columns null in the same way.
constexpr std::string_view kInspectionColumns =
    "SELECT i.id, i.uuid, i.template_id, t.uuid AS template_uuid, i.template_name, i.template_snapshot, i.responses, "
    "i.notes, i.notes_revision, i.status, i.inspected_by, u.uuid AS inspector_uuid, u.fullname AS inspector_fullname, "
    "u.username AS inspector_username, i.inspected_at, i.created_at, i.updated_at FROM inspections i "
    "LEFT JOIN inspection_templates t ON t.id = i.template_id "
    "LEFT JOIN users u ON u.id = i.inspected_by AND u.account_id = i.account_id "
    "WHERE i.account_id = :account AND i.worksheet_id = :worksheet";
// Takes just the id from the inspections table, without the joins, since lock() needs only that
// one row held and reads the full columns afterwards.
constexpr std::string_view kInspectionId =
    "SELECT id FROM inspections WHERE account_id = :account AND worksheet_id = :worksheet AND uuid = :uuid";
// A new inspection begins as a DRAFT with an empty answer list. inspected_by is the user who
// starts it, until completion sets it again.
constexpr std::string_view kInspectionInsert =
    "INSERT INTO inspections (uuid, account_id, worksheet_id, template_id, template_name, template_snapshot, responses, "
    "status, inspected_by, created_at, updated_at) VALUES (:uuid, :account, :worksheet, :template, :name, :snapshot, "
    "'[]', 'DRAFT', :user, :now, :now) RETURNING id";
// Overwrites answers, notes and notes revision together. A caller changing only one of them must
// pass the others as stored, for an absent value is written as null.
constexpr std::string_view kSaveAnswers =
    "UPDATE inspections SET responses = :responses, notes = :notes, notes_revision = :revision, updated_at = :now "
    "WHERE id = :id";
// Has no condition on the status, so completing twice would move inspected_at. The service checks
// for DRAFT under the row lock first.
constexpr std::string_view kComplete =
    "UPDATE inspections SET status = 'COMPLETED', inspected_by = :user, inspected_at = :now, updated_at = :now "
    "WHERE id = :id";
constexpr std::string_view kInspectionDelete = "DELETE FROM inspections WHERE id = :id";
// The SELECT finds the media's id by uuid within the account. If there is none it yields no row,
// and the statement inserts nothing instead of failing.
constexpr std::string_view kLinkMedia =
    "INSERT INTO inspection_media (inspection_id, media_id, section_index, item_index) "
    "SELECT :inspection, m.id, :section, :item FROM media m WHERE m.account_id = :account AND m.uuid = :media";
constexpr std::string_view kFindingLines =
    "SELECT section_index, item_index FROM inspection_findings WHERE inspection_id = :inspection";
constexpr std::string_view kAddFindingLine =
    "INSERT INTO inspection_findings (inspection_id, section_index, item_index, entry_id) "
    "VALUES (:inspection, :section, :item, :entry)";

// The values that insert and update have in common; each adds its own to them. The time is bound
// once, so a new template gets the same created_at and updated_at.
db::Params templateParams(const TemplateFields& f) {
  return {{"name", f.name},         {"description", f.description}, {"type", f.equipmentTypeId},
          {"default", f.isDefault}, {"framework", f.frameworkCode}, {"sections", f.sections},
          {"now", nowMs()}};
}

}  // namespace

namespace template_sql {

// Each filter left out adds no condition. isDefault has three cases: absent lists all, true only
// the defaults, false only the others.
std::vector<db::Row> list(db::Conn& c, std::int64_t accountId, std::optional<std::int64_t> equipmentTypeId,
                          std::optional<bool> isDefault) {
  std::string sql(kTemplateColumns);
  db::Params params{{"account", accountId}};
  if (equipmentTypeId) {
    // The condition and its parameter must be added together. The value is bound, never written
    // into the SQL text.
    sql += " AND t.equipment_type_id = :type";
    params.emplace_back("type", *equipmentTypeId);
  }
  if (isDefault) {
    sql += " AND t.is_default = :default";
    params.emplace_back("default", *isDefault);
  }
  // Starter templates come first, then by name; the id settles equal names, so the order is the
  // same on each call.
  sql += " ORDER BY t.is_system DESC, t.name, t.id";
  return c.query(sql, params);
}

// A uuid that belongs to another account gives nothing, the same as an unknown one.
std::optional<db::Row> byUuid(db::Conn& c, std::int64_t accountId, const std::string& uuid) {
  return c.queryOne(std::string(kTemplateColumns) + " AND t.uuid = :uuid", {{"account", accountId}, {"uuid", uuid}});
}

// Returns the new row's id. This is the one place where the system mark is set, as the update
// statement does not carry it.
std::int64_t insert(db::Conn& c, std::int64_t accountId, const std::string& uuid, const TemplateFields& f, bool system) {
  auto params = templateParams(f);
  params.emplace_back("uuid", uuid);
  params.emplace_back("account", accountId);
  params.emplace_back("system", system);
  return c.insert(kTemplateInsert, params);
}

void update(db::Conn& c, std::int64_t id, const TemplateFields& f) {
  auto params = templateParams(f);
  params.emplace_back("id", id);
  c.exec(kTemplateUpdate, params);
}

void remove(db::Conn& c, std::int64_t id) { c.exec(kTemplateDelete, {{"id", id}}); }

std::vector<db::Row> accountsWithoutStarter(db::Conn& c) { return c.query(kAccountsWithoutStarter); }

bool hasStarter(db::Conn& c, std::int64_t accountId) {
  return c.queryOne(kHasStarter, {{"account", accountId}}).has_value();
}

// Nothing is returned both for an unknown account and for one whose preferences are null.
std::optional<std::string> accountPreferences(db::Conn& c, std::int64_t accountId) {
  const auto r = c.queryOne(kPreferences, {{"account", accountId}});
  return r ? r->optText("preferences") : std::nullopt;
}

}  // namespace template_sql

namespace inspection_sql {

// Ordered by id, so the order does not shift when an inspection is saved or completed.
std::vector<db::Row> ofWorksheet(db::Conn& c, std::int64_t accountId, std::int64_t worksheetId) {
  return c.query(std::string(kInspectionColumns) + " ORDER BY i.id", {{"account", accountId}, {"worksheet", worksheetId}});
}

std::optional<db::Row> byUuid(db::Conn& c, std::int64_t accountId, std::int64_t worksheetId, const std::string& uuid) {
  return c.queryOne(std::string(kInspectionColumns) + " AND i.uuid = :uuid",
                    {{"account", accountId}, {"worksheet", worksheetId}, {"uuid", uuid}});
}

// Locks first and reads second. A request that had to wait for the lock thus reads the row after
// the other one has finished with it, and not the state from before the wait. It belongs in a
// transaction, which is what holds the lock until the writes are done.
std::optional<db::Row> lock(db::Conn& c, std::int64_t accountId, std::int64_t worksheetId, const std::string& uuid) {
  const db::Params params{{"account", accountId}, {"worksheet", worksheetId}, {"uuid", uuid}};
  if (!c.lockOne(kInspectionId, params)) return std::nullopt;
  return byUuid(c, accountId, worksheetId, uuid);
}

std::int64_t insert(db::Conn& c, const NewInspection& n) {
  return c.insert(kInspectionInsert, {{"uuid", n.uuid},
                                      {"account", n.accountId},
                                      {"worksheet", n.worksheetId},
                                      {"template", n.templateId},
                                      {"name", n.templateName},
                                      {"snapshot", n.snapshot},
                                      {"user", n.userId},
                                      {"now", nowMs()}});
}

void saveAnswers(db::Conn& c, std::int64_t id, const std::string& responses, const std::optional<std::string>& notes,
                 std::optional<std::int64_t> notesRevision) {
  c.exec(kSaveAnswers, {{"responses", responses}, {"notes", notes}, {"revision", notesRevision}, {"now", nowMs()}, {"id", id}});
}

void complete(db::Conn& c, std::int64_t id, std::int64_t userId) {
  c.exec(kComplete, {{"user", userId}, {"now", nowMs()}, {"id", id}});
}

void remove(db::Conn& c, std::int64_t id) { c.exec(kInspectionDelete, {{"id", id}}); }

std::vector<LinkedMedia> media(db::Conn& c, const std::vector<std::int64_t>& inspectionIds) {
  std::vector<LinkedMedia> out;
  // Without this an empty list would produce "IN ()", which standard SQL does not accept. It
  // happens for a work order without inspections.
  if (inspectionIds.empty()) return out;
  std::string sql =
      "SELECT l.inspection_id, m.uuid, l.section_index, l.item_index FROM inspection_media l "
      "JOIN media m ON m.id = l.media_id WHERE l.inspection_id IN (";
  db::Params params;
  // Builds one named parameter for each id: the ids 7 and 9 give "IN (:i0, :i1)" with i0 = 7 and
  // i1 = 9.
  for (std::size_t i = 0; i < inspectionIds.size(); ++i) {
    const auto name = "i" + std::to_string(i);
    sql += (i ? ", :" : ":") + name;
    params.emplace_back(name, inspectionIds[i]);
  }
  // A fixed order by media id, which is also the order in which the service appends files that no
  // answer names yet. The inner join has already left out links whose media row is gone.
  sql += ") ORDER BY m.id";
  for (const auto& r : c.query(sql, params))
    out.push_back({r.integer("inspection_id"), r.text("uuid"), r.integer("section_index"), r.integer("item_index")});
  return out;
}

// Tells by the number of inserted rows whether the media was found in the account; the caller
// turns false into an error.
bool linkMedia(db::Conn& c, std::int64_t accountId, std::int64_t inspectionId, const std::string& mediaUuid,
               std::int64_t sectionIndex, std::int64_t itemIndex) {
  return c.exec(kLinkMedia, {{"inspection", inspectionId},
                             {"section", sectionIndex},
                             {"item", itemIndex},
                             {"account", accountId},
                             {"media", mediaUuid}}) > 0;
}

// Pairs of section and item index, in no particular order; the service puts them in a set to look
// positions up.
std::vector<std::pair<std::int64_t, std::int64_t>> findingLines(db::Conn& c, std::int64_t inspectionId) {
  std::vector<std::pair<std::int64_t, std::int64_t>> out;
  for (const auto& r : c.query(kFindingLines, {{"inspection", inspectionId}}))
    out.emplace_back(r.integer("section_index"), r.integer("item_index"));
  return out;
}

// Ties a finding's position to the id of the entry made for it, so call it once that entry exists
// and in the same transaction.
void addFindingLine(db::Conn& c, std::int64_t inspectionId, std::int64_t sectionIndex, std::int64_t itemIndex,
                    std::int64_t entryId) {
  c.exec(kAddFindingLine, {{"inspection", inspectionId}, {"section", sectionIndex}, {"item", itemIndex}, {"entry", entryId}});
}

}  // namespace inspection_sql

}  // namespace fx::inspections
