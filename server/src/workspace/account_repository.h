#pragma once
// SQL for the workspace record (accounts), its business profile (brands) and its onboarding features.
#include "db/database.h"

#include <optional>
#include <string>
#include <vector>

namespace fx::workspace::account_sql {

std::int64_t insertAccount(db::Conn& c, const std::string& uuid, const std::string& name,
                           const std::string& preferences, std::int64_t now);
// uuid, name, preferences, is_beta, created_at, updated_at
std::optional<db::Row> byId(db::Conn& c, std::int64_t accountId);
// The account and, by cascade, every record of the workspace.
void remove(db::Conn& c, std::int64_t accountId);
void savePreferences(db::Conn& c, std::int64_t accountId, const std::string& preferences, std::int64_t now);

std::int64_t insertBrand(db::Conn& c, std::int64_t accountId, const std::string& uuid, const std::string& address,
                         std::int64_t now);
void setBrandAddress(db::Conn& c, std::int64_t accountId, const std::string& address, std::int64_t now);
// uuid, slug, logo, mobile, email, address, created_at, updated_at
std::optional<db::Row> brand(db::Conn& c, std::int64_t accountId);

std::int64_t insertFeature(db::Conn& c, std::int64_t accountId, const std::string& uuid, const std::string& type,
                           std::int64_t now);
std::vector<db::Row> pendingFeatures(db::Conn& c, std::int64_t accountId);
// The number of features marked done (0 or 1).
std::int64_t completeFeature(db::Conn& c, std::int64_t accountId, const std::string& uuid, std::int64_t now);

}  // namespace fx::workspace::account_sql
