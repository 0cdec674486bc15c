#include "media/routes.h"

#include "auth/signing_key.h"
#include "core/error.h"
#include "core/time.h"
#include "http/multipart.h"
#include "http/static_files.h"
#include "media/kinds.h"
#include "media/media_service.h"
#include "workorders/deletion_listeners.h"
#include "workorders/printed_media.h"

#include <algorithm>
#include <fstream>
#include <memory>

namespace fx::media {
using http::Access;
using http::Context;
using http::Response;

namespace {

// One file and a few short fields; the body limit leaves room for the part headers.
constexpr http::MultipartLimits kMediaForm{.maxParts = 4, .maxFileBytes = kMaxMediaBytes};
constexpr std::size_t kMediaFormBody = kMaxMediaBytes + (64u << 10);

// A stored file as the answer's body, read straight into it.
Response fileResponse(const std::filesystem::path& path, const std::string& contentType) {
  std::ifstream in(path, std::ios::binary);
  if (!in) notFound();
  std::string bytes(std::filesystem::file_size(path), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) notFound();
  return Response::bytes(std::move(bytes), contentType);
}

}  // namespace

void registerRoutes(http::Router& r, app::Services& s) {
  auto store = std::make_shared<MediaStore>(MediaStore{s.db, s.files, SignedUrls(auth::signingKey(s.config))});

  r.get("/worksheets/{uuid}/media", [store](Context& ctx) {
    return Response::json(worksheetMedia(*store, ctx.user(), ctx.uuidParam("uuid")));
  });
  r.post("/worksheets/{uuid}/media", [store](Context& ctx) {
    const auto form = http::parseMultipart(ctx.req, kMediaForm);
    const auto* file = form.file("file");
    if (!file) invalid("file", "ERR_FILE_REQUIRED");
    return Response::json(addWorksheetMedia(*store, ctx.user(), ctx.uuidParam("uuid"), *file->filename, file->data), 201);
  }, Access::User, kMediaFormBody);
  r.get("/mechs/{ref}/media", [store](Context& ctx) {
    return Response::json(vehicleMedia(*store, ctx.user(), ctx.param("ref")));
  });
  r.del("/media/{uuid}", [store](Context& ctx) {
    deleteMedia(*store, ctx.user(), ctx.uuidParam("uuid"));
    return Response::noContent();
  });

  // A work order's files: only through the signed addresses its list hands out.
  r.get("/media/{account}/worksheets/{worksheet}/{file}", [store](Context& ctx) {
    const auto name = worksheetFolder(ctx.param("account"), ctx.param("worksheet")) + "/" + ctx.param("file");
    const auto expires = ctx.req.param("expires");
    const auto signature = ctx.req.param("signature");
    const auto now = nowMs() / 1000;
    if (!expires || !signature || !store->urls.valid(name, *expires, *signature, now)) notFound();
    const auto path = store->files.find(name);
    if (!path) notFound();
    auto res = fileResponse(*path, contentTypeOf(name));
    const auto left = std::stoll(*expires) - now;
    res.headers["Cache-Control"] = "private, max-age=" + std::to_string(std::min<long long>(left, SignedUrls::kStep));
    res.headers["X-Content-Type-Options"] = "nosniff";
    return res;
  }, Access::Public);

  // Other uploads (profile pictures): served to image elements by names nobody can guess.
  r.get("/media/{account}/{kind}/{file}", [&files = s.files](Context& ctx) {
    if (ctx.param("kind") == "worksheets") notFound();
    const auto name = ctx.param("account") + "/" + ctx.param("kind") + "/" + ctx.param("file");
    const auto path = files.find(name);
    if (!path) notFound();
    auto res = fileResponse(*path, http::mimeType(name));
    res.headers["Cache-Control"] = "private, max-age=86400";
    res.headers["X-Content-Type-Options"] = "nosniff";
    return res;
  }, Access::Public);

  workorders::setPrintedMediaSource([store](const Principal& p, const std::string& worksheetUuid) {
    return printableMedia(*store, p, worksheetUuid);
  });
  workorders::addDeletionListener("media", [&files = s.files](const std::string& accountUuid, const std::string& worksheetUuid) {
    files.removeFolder(worksheetFolder(accountUuid, worksheetUuid));
  });
}

}  // namespace fx::media
