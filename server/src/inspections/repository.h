#pragma once
// SQL for inspection templates and inspections. Every statement is scoped to one workspace; a template's
// sections and an inspection's snapshot and answers are JSON documents read and written whole.
#include "db/database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fx::inspections {

struct TemplateFields {
  std::string name;
  std::optional<std::string> description;
  std::optional<std::int64_t> equipmentTypeId;
  bool isDefault = false;
  std::optional<std::string> frameworkCode;
  std::string sections;  // JSON text
};

namespace template_sql {
// Rows carry equipment_type_name. Filters are optional.
std::vector<db::Row> list(db::Conn& c, std::int64_t accountId, std::optional<std::int64_t> equipmentTypeId,
                          std::optional<bool> isDefault);
std::optional<db::Row> byUuid(db::Conn& c, std::int64_t accountId, const std::string& uuid);
std::int64_t insert(db::Conn& c, std::int64_t accountId, const std::string& uuid, const TemplateFields& f, bool system);
void update(db::Conn& c, std::int64_t id, const TemplateFields& f);
void remove(db::Conn& c, std::int64_t id);
// Workspaces without a starter template, with their preferences (their language).
std::vector<db::Row> accountsWithoutStarter(db::Conn& c);
bool hasStarter(db::Conn& c, std::int64_t accountId);
std::optional<std::string> accountPreferences(db::Conn& c, std::int64_t accountId);
}  // namespace template_sql

struct NewInspection {
  std::string uuid;
  std::int64_t accountId = 0, worksheetId = 0, templateId = 0, userId = 0;
  std::string templateName, snapshot;
};

namespace inspection_sql {
// Rows carry inspector_fullname, inspector_username.
std::vector<db::Row> ofWorksheet(db::Conn& c, std::int64_t accountId, std::int64_t worksheetId);
std::optional<db::Row> byUuid(db::Conn& c, std::int64_t accountId, std::int64_t worksheetId, const std::string& uuid);
// The same row, locked until the transaction ends (saves and findings of one inspection wait in turn).
std::optional<db::Row> lock(db::Conn& c, std::int64_t accountId, std::int64_t worksheetId, const std::string& uuid);
std::int64_t insert(db::Conn& c, const NewInspection& n);
void saveAnswers(db::Conn& c, std::int64_t id, const std::string& responses, const std::optional<std::string>& notes,
                 std::optional<std::int64_t> notesRevision);
void complete(db::Conn& c, std::int64_t id, std::int64_t userId);
void remove(db::Conn& c, std::int64_t id);

// Media uploaded for checkpoints: (media uuid, section, item) of one inspection, or of several.
struct LinkedMedia {
  std::int64_t inspectionId;
  std::string uuid;
  std::int64_t sectionIndex, itemIndex;
};
std::vector<LinkedMedia> media(db::Conn& c, const std::vector<std::int64_t>& inspectionIds);
// Links one of the workspace's media (by uuid) to a checkpoint; false when there is no such media.
bool linkMedia(db::Conn& c, std::int64_t accountId, std::int64_t inspectionId, const std::string& mediaUuid,
               std::int64_t sectionIndex, std::int64_t itemIndex);

// The lines findings became: section and item positions of one inspection that have one.
std::vector<std::pair<std::int64_t, std::int64_t>> findingLines(db::Conn& c, std::int64_t inspectionId);
void addFindingLine(db::Conn& c, std::int64_t inspectionId, std::int64_t sectionIndex, std::int64_t itemIndex,
                    std::int64_t entryId);
}  // namespace inspection_sql

}  // namespace fx::inspections
