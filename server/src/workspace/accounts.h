#pragma once
// A workspace (account): its record, preferences, business profile (brand) and onboarding features.
#include "core/json.h"
#include "db/database.h"

#include <string>

namespace fx::workspace {

struct NewWorkspace {
  std::int64_t id = 0;
  std::string uuid;
};

// An account with default preferences, an empty business profile and a pending SETUP feature, inside
// the caller's transaction (sign-up, the demo).
NewWorkspace createWorkspace(db::Conn& c, const std::string& name, const std::string& documentLanguage);
// The workspace and every record that hangs off it.
void deleteWorkspace(db::Conn& c, std::int64_t accountId);
// The address printed on the workspace's documents.
void setBrandAddress(db::Conn& c, std::int64_t accountId, const json::object& address);

json::object accountJson(db::Database& db, std::int64_t accountId);
// On the caller's connection (sign-in answers the account with the user).
json::object accountJson(db::Conn& c, std::int64_t accountId);
json::object preferences(db::Database& db, std::int64_t accountId);
// Body: the preferences record, bare or wrapped in {preferences}; fields it leaves out keep their value.
json::object savePreferences(db::Database& db, std::int64_t accountId, const json::value& body);
json::object brand(db::Database& db, std::int64_t accountId);

json::array pendingFeatures(db::Database& db, std::int64_t accountId);
// Marks a feature done; `id` is the feature's uuid. Unknown ids answer NOT_FOUND.
void completeFeature(db::Database& db, std::int64_t accountId, const std::string& id);

}  // namespace fx::workspace
