#pragma once
// Inspection templates: named checklists of sections and checkpoints (CHECK, MEASURE, TEXT,
// PHOTO_REQUIRED), optionally for one equipment type. Every workspace gets a starter template in its
// language; such system templates cannot be changed or deleted, only duplicated.
#include "core/json.h"
#include "core/principal.h"
#include "db/database.h"

#include <optional>
#include <string>

namespace fx::inspections {

inline constexpr const char* kItemTypes[] = {"CHECK", "MEASURE", "TEXT", "PHOTO_REQUIRED"};

// {list: [...]}, optionally of one equipment type and/or only the default (or non-default) ones.
json::object listTemplates(db::Database& db, const Principal& p, std::optional<std::int64_t> equipmentTypeId,
                           std::optional<bool> isDefault);
json::object createTemplate(db::Database& db, const Principal& p, const json::value& body);
json::object updateTemplate(db::Database& db, const Principal& p, const std::string& uuid, const json::value& body);
void deleteTemplate(db::Database& db, const Principal& p, const std::string& uuid);
json::object duplicateTemplate(db::Database& db, const Principal& p, const std::string& uuid);

// A template of the workspace, as its row (ERR_TEMPLATE_NOT_FOUND), for starting an inspection.
db::Row foundTemplate(db::Conn& c, std::int64_t accountId, const std::string& uuid);

// The starter template of a workspace, in its language (English or French), unless it has one.
void addStarterTemplate(db::Conn& c, std::int64_t accountId, const std::string& language);
void addStarterTemplatesEverywhere(db::Database& db);

// "en..." reads English; anything else French.
bool english(const std::string& language);
// The workspace's language from its preferences.
std::string workspaceLanguage(db::Conn& c, std::int64_t accountId);

}  // namespace fx::inspections
