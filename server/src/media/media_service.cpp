#include "media/media_service.h"

#include "core/error.h"
#include "core/ids.h"
#include "core/text.h"
#include "core/time.h"
#include "customers/vehicle_service.h"
#include "media/kinds.h"
#include "media/media_repository.h"
#include "media/thumbnail.h"
#include "workorders/worksheet_service.h"

#include <spdlog/spdlog.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace fx::media {
namespace {

void mayChange(const Principal& p) {
  if (rank(p.role) < rank(Role::EMPLOYEE)) forbidden("ERR_FORBIDDEN");
}

std::int64_t nowSeconds() { return nowMs() / 1000; }

// The name the person gave, for display: no control characters, at most 255 bytes of whole UTF-8
// characters, "file" when nothing is left.
std::string displayName(std::string_view given) {
  std::string out;
  for (const char ch : trim(given))
    if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) out += ch;
  if (out.size() > 255) {
    std::size_t cut = 255;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out.empty() ? "file" : out;
}

json::object record(const MediaStore& s, const db::Row& r, std::int64_t now) {
  const auto thumb = r.optText("thumbnail_name");
  return {
      {"uuid", r.text("uuid")},
      {"fileName", r.text("file_name")},
      {"cdnUrl", s.urls.url(r.text("stored_name"), now)},
      {"thumbnailUrl", thumb ? json::value(s.urls.url(*thumb, now)) : json::value(nullptr)},
      {"mediaType", r.text("media_type")},
      {"contentType", r.text("content_type")},
      {"size", r.integer("size_bytes")},
      {"createdAt", isoUtc(r.integer("created_at"))},
  };
}

// Stored files of an upload that did not make it into the database go again.
class Written {
 public:
  explicit Written(FileStore& files) : files_(files) {}
  ~Written() {
    for (const auto& name : names_) files_.remove(name);
  }
  const std::string& add(std::string name) { return names_.emplace_back(std::move(name)); }
  void keep() { names_.clear(); }

 private:
  FileStore& files_;
  std::vector<std::string> names_;
};

}  // namespace

std::string worksheetFolder(const std::string& accountUuid, const std::string& worksheetUuid) {
  return accountUuid + "/worksheets/" + worksheetUuid;
}

json::array worksheetMedia(MediaStore& s, const Principal& p, const std::string& worksheetUuid) {
  auto c = s.db.lease();
  const auto worksheet = workorders::worksheetId(c, p.accountId, worksheetUuid);
  const auto now = nowSeconds();
  json::array out;
  for (const auto& r : media_sql::ofWorksheet(c, p.accountId, worksheet)) out.push_back(record(s, r, now));
  return out;
}

json::array vehicleMedia(MediaStore& s, const Principal& p, const std::string& vehicleRef) {
  auto c = s.db.lease();
  const auto vehicle = customers::getVehicle(c, p.accountId, vehicleRef);
  const auto now = nowSeconds();
  json::array out;
  for (const auto& r : media_sql::ofVehicle(c, p.accountId, std::string(vehicle.at("uuid").as_string())))
    out.push_back(record(s, r, now));
  return out;
}

json::object addWorksheetMedia(MediaStore& s, const Principal& p, const std::string& worksheetUuid,
                               std::string_view fileName, std::string_view bytes) {
  mayChange(p);
  if (bytes.empty()) invalid("file", "ERR_FILE_REQUIRED");
  const auto kind = sniffMedia(bytes);
  if (!kind) invalid("file", "ERR_FILE_TYPE_UNSUPPORTED");
  if (bytes.size() > kind->maxBytes)
    throw ApiError(ErrorType::VALIDATION, "ERR_FILE_TOO_LARGE",
                   json::object{{"field", "file"}, {"mediaType", kind->mediaType}, {"limit", kind->maxBytes},
                                {"size", bytes.size()}})
        .withStatus(413);
  {
    auto c = s.db.lease();
    workorders::worksheetId(c, p.accountId, worksheetUuid);  // nothing is written for a work order that is not there
  }

  const auto folder = worksheetFolder(p.accountUuid, worksheetUuid);
  Written written(s.files);
  media_sql::NewMedia m{.uuid = newUuid(), .accountId = p.accountId, .createdBy = p.userId,
                        .fileName = displayName(fileName), .mediaType = kind->mediaType,
                        .contentType = kind->contentType,
                        .storedName = written.add(s.files.put(folder, kind->extension, bytes)),
                        .sizeBytes = static_cast<std::int64_t>(bytes.size())};
  if (kind->mediaType == "IMAGE") {
    const auto thumb = makeThumbnail(*s.files.find(m.storedName));
    if (const auto* problem = std::get_if<PictureProblem>(&thumb))
      invalid("file", *problem == PictureProblem::tooManyPixels ? "ERR_IMAGE_TOO_LARGE" : "ERR_IMAGE_INVALID");
    m.thumbnailName = written.add(s.files.put(folder, "jpg", std::get<std::string>(thumb)));
  }
  auto out = db::inTransaction(s.db, [&](db::Conn& c) {
    m.worksheetId = workorders::worksheetId(c, p.accountId, worksheetUuid);
    media_sql::insert(c, m);
    return record(s, *media_sql::byUuid(c, p.accountId, m.uuid), nowSeconds());
  });
  written.keep();
  return out;
}

std::vector<workorders::PrintedMedia> printableMedia(MediaStore& s, const Principal& p, const std::string& worksheetUuid) {
  std::vector<db::Row> rows;
  {
    auto c = s.db.lease();
    rows = media_sql::ofWorksheet(c, p.accountId, workorders::worksheetId(c, p.accountId, worksheetUuid));
  }
  std::vector<workorders::PrintedMedia> out;
  for (const auto& r : rows) {
    workorders::PrintedMedia m{.fileName = r.text("file_name")};
    if (const auto thumb = r.optText("thumbnail_name"))
      if (const auto path = s.files.find(*thumb)) {
        std::ifstream in(*path, std::ios::binary);
        m.picture.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
    out.push_back(std::move(m));
  }
  return out;
}

void deleteMedia(MediaStore& s, const Principal& p, const std::string& uuid) {
  mayChange(p);
  const auto row = db::inTransaction(s.db, [&](db::Conn& c) {
    auto r = media_sql::byUuid(c, p.accountId, uuid);
    if (!r) notFound("ERR_MEDIA_NOT_FOUND");
    media_sql::remove(c, r->integer("id"));
    return *r;
  });
  // The row is gone: a file left behind by a failed removal is unreachable, and goes with its work order.
  for (const auto& name : {row.optText("stored_name"), row.optText("thumbnail_name")})
    if (name && !s.files.remove(*name)) spdlog::warn("media file {} could not be removed", *name);
}

}  // namespace fx::media
