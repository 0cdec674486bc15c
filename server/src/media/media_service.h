#pragma once
// A work order's media: pictures, videos and PDF documents. The kind is read from the file's bytes;
// each kind has its size limit (ERR_FILE_TOO_LARGE); pictures get a thumbnail. Files live under
// DATA_DIR/media/{workspace}/worksheets/{work order}/ with names made here, and are reached through
// signed addresses (signed_urls.h).
#include "core/file_store.h"
#include "core/json.h"
#include "core/principal.h"
#include "db/database.h"
#include "media/signed_urls.h"
#include "workorders/printed_media.h"

#include <string>
#include <string_view>
#include <vector>

namespace fx::media {

struct MediaStore {
  db::Database& db;
  FileStore& files;
  SignedUrls urls;
};

// The folder of a work order's files, relative to the store.
std::string worksheetFolder(const std::string& accountUuid, const std::string& worksheetUuid);

// Media records {uuid, fileName, cdnUrl, thumbnailUrl, mediaType, contentType, size, createdAt}.
json::array worksheetMedia(MediaStore& s, const Principal& p, const std::string& worksheetUuid);
// Read-only: the media of the vehicle's work orders (ref: its uuid or id).
json::array vehicleMedia(MediaStore& s, const Principal& p, const std::string& vehicleRef);
json::object addWorksheetMedia(MediaStore& s, const Principal& p, const std::string& worksheetUuid,
                               std::string_view fileName, std::string_view bytes);
// A work order's media for its print: names, and the thumbnails of pictures (read from the store).
std::vector<workorders::PrintedMedia> printableMedia(MediaStore& s, const Principal& p, const std::string& worksheetUuid);
void deleteMedia(MediaStore& s, const Principal& p, const std::string& uuid);

}  // namespace fx::media
