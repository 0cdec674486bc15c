#include "media/media_repository.h"

#include "core/time.h"

namespace fx::media::media_sql {
namespace {

constexpr std::string_view kColumns =
    "m.id, m.uuid, m.file_name, m.media_type, m.content_type, m.size_bytes, m.stored_name, m.thumbnail_name, m.created_at";

const std::string kInsert =
    "INSERT INTO media (uuid, account_id, worksheet_id, file_name, media_type, content_type, size_bytes, stored_name, "
    "thumbnail_name, created_by, created_at) VALUES (:uuid, :account, :worksheet, :name, :type, :content, :size, :stored, "
    ":thumb, :by, :now) RETURNING id";
const std::string kOfWorksheet = "SELECT " + std::string(kColumns) +
                                 " FROM media m WHERE m.account_id = :account AND m.worksheet_id = :worksheet ORDER BY m.id";
// A list over the vehicle's work orders: joined read-only, scoped by the workspace.
const std::string kOfVehicle = "SELECT " + std::string(kColumns) +
                               " FROM media m JOIN worksheets w ON w.id = m.worksheet_id JOIN vehicles v ON v.id = w.mech_id"
                               " WHERE m.account_id = :account AND w.account_id = :account AND v.uuid = :vehicle ORDER BY m.id";
const std::string kByUuid = "SELECT " + std::string(kColumns) + " FROM media m WHERE m.account_id = :account AND m.uuid = :uuid";
constexpr std::string_view kRemove = "DELETE FROM media WHERE id = :id";

}  // namespace

void insert(db::Conn& c, const NewMedia& m) {
  c.insert(kInsert, {{"uuid", m.uuid}, {"account", m.accountId}, {"worksheet", m.worksheetId}, {"name", m.fileName},
                     {"type", m.mediaType}, {"content", m.contentType}, {"size", m.sizeBytes}, {"stored", m.storedName},
                     {"thumb", m.thumbnailName}, {"by", m.createdBy}, {"now", nowMs()}});
}

std::vector<db::Row> ofWorksheet(db::Conn& c, std::int64_t accountId, std::int64_t worksheetId) {
  return c.query(kOfWorksheet, {{"account", accountId}, {"worksheet", worksheetId}});
}

std::vector<db::Row> ofVehicle(db::Conn& c, std::int64_t accountId, const std::string& vehicleUuid) {
  return c.query(kOfVehicle, {{"account", accountId}, {"vehicle", vehicleUuid}});
}

std::optional<db::Row> byUuid(db::Conn& c, std::int64_t accountId, const std::string& uuid) {
  return c.queryOne(kByUuid, {{"account", accountId}, {"uuid", uuid}});
}

void remove(db::Conn& c, std::int64_t id) { c.exec(kRemove, {{"id", id}}); }

}  // namespace fx::media::media_sql
