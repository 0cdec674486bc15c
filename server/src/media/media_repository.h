#pragma once
// The media rows: files attached to work orders, scoped by workspace.
#include "db/database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fx::media::media_sql {

struct NewMedia {
  std::string uuid;
  std::int64_t accountId = 0, worksheetId = 0;
  std::optional<std::int64_t> createdBy;
  std::string fileName, mediaType, contentType, storedName;
  std::optional<std::string> thumbnailName;
  std::int64_t sizeBytes = 0;
};

void insert(db::Conn& c, const NewMedia& m);
// A work order's media, oldest first.
std::vector<db::Row> ofWorksheet(db::Conn& c, std::int64_t accountId, std::int64_t worksheetId);
// The media of every work order of a vehicle, oldest first.
std::vector<db::Row> ofVehicle(db::Conn& c, std::int64_t accountId, const std::string& vehicleUuid);
std::optional<db::Row> byUuid(db::Conn& c, std::int64_t accountId, const std::string& uuid);
void remove(db::Conn& c, std::int64_t id);

}  // namespace fx::media::media_sql
