/*
 * Turns HTTP requests for templates, inspections and checkpoint media into calls of the functions
 * that do the work, and their results into JSON replies. Handlers read path ids, query or body,
 * pass the current user along, and answer 201 where something was created or 204 after a deletion.
 * Template changes ask for Access::Admin, while listing templates does not. The two media routes
 * also share one media store, because a checkpoint's files are stored as media of the worksheet
 * and then linked to the inspection.
 */
#include "inspections/routes.h"

#include "auth/signing_key.h"
#include "core/error.h"
#include "core/validation.h"
#include "http/multipart.h"
#include "inspections/inspection_service.h"
#include "inspections/templates.h"
#include "media/kinds.h"
#include "media/media_service.h"

#include <charconv>
#include <memory>

namespace fx::inspections {
using http::Access;
using http::Context;
using http::Response;

namespace {

constexpr http::MultipartLimits kMediaForm{.maxParts = 4, .maxFileBytes = media::kMaxMediaBytes};
// The upload route's body limit is the largest file plus 64 KiB (64 << 10 = 65,536 bytes), so a
// file of exactly the maximum size still fits together with its boundaries, part headers and index
// fields.
constexpr std::size_t kMediaFormBody = media::kMaxMediaBytes + (64u << 10);

// A whole number of a query or form field; absent when not given, refused when not a number.
std::optional<std::int64_t> wholeNumber(const std::optional<std::string>& v, const char* field) {
  if (!v || v->empty()) return std::nullopt;
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
  // from_chars stops at the first character it can't use, so "12a" parses as 12 and only the end
  // check refuses it. "-1" falls to the sign check, and a number too big for 64 bits to ec.
  if (ec != std::errc() || end != v->data() + v->size() || n < 0)
    invalid(field, "ERR_" + codePath(field) + "_INVALID_TYPE_NUMBER");
  return n;
}

// No value means no filter, which is not the same as false. Only the four exact spellings below
// are read, so "True" is refused.
std::optional<bool> flagParam(const Context& ctx, const char* name) {
  const auto v = ctx.req.param(name);
  if (!v || v->empty()) return std::nullopt;
  if (*v == "true" || *v == "1") return true;
  if (*v == "false" || *v == "0") return false;
  invalid(name, "ERR_" + codePath(name) + "_INVALID_TYPE_BOOLEAN");
}

// An empty body reads as none.
json::value optionalJson(Context& ctx) { return ctx.req.body.empty() ? json::value(nullptr) : ctx.json(); }

}  // namespace

void registerRoutes(http::Router& r, app::Services& s) {
  auto& db = s.db;
  // The media handlers copy this shared pointer, so the store lives as long as they do. The
  // database is captured by reference and must outlive the router.
  auto store = std::make_shared<media::MediaStore>(media::MediaStore{s.db, s.files, media::SignedUrls(auth::signingKey(s.config))});

  r.get("/inspection-templates", [&db](Context& ctx) {
    return Response::json(listTemplates(db, ctx.user(), wholeNumber(ctx.req.param("equipmentTypeId"), "equipmentTypeId"),
                                        flagParam(ctx, "isDefault")));
  });
  r.post("/inspection-templates", [&db](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(createTemplate(db, ctx.user(), body), 201);
  }, Access::Admin);
  r.put("/inspection-templates/{uuid}", [&db](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(updateTemplate(db, ctx.user(), ctx.uuidParam("uuid"), body));
  }, Access::Admin);
  r.del("/inspection-templates/{uuid}", [&db](Context& ctx) {
    deleteTemplate(db, ctx.user(), ctx.uuidParam("uuid"));
    return Response::noContent();
  }, Access::Admin);
  r.post("/inspection-templates/{uuid}/duplicate", [&db](Context& ctx) {
    return Response::json(duplicateTemplate(db, ctx.user(), ctx.uuidParam("uuid")), 201);
  }, Access::Admin);

  const std::string one = "/worksheets/{uuid}/inspections/{inspection}";
  r.get("/worksheets/{uuid}/inspections", [&db](Context& ctx) {
    return Response::json(worksheetInspections(db, ctx.user(), ctx.uuidParam("uuid")));
  });
  r.post("/worksheets/{uuid}/inspections", [&db](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(startInspection(db, ctx.user(), ctx.uuidParam("uuid"), body), 201);
  });
  r.get(one, [&db](Context& ctx) {
    return Response::json(getInspection(db, ctx.user(), ctx.uuidParam("uuid"), ctx.uuidParam("inspection")));
  });
  r.put(one, [&db](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(saveInspection(db, ctx.user(), ctx.uuidParam("uuid"), ctx.uuidParam("inspection"), body));
  });
  r.del(one, [&db](Context& ctx) {
    deleteInspection(db, ctx.user(), ctx.uuidParam("uuid"), ctx.uuidParam("inspection"));
    return Response::noContent();
  });
  r.post(one + "/findings", [&db](Context& ctx) {
    const auto body = optionalJson(ctx);
    return Response::json(addFindingLines(db, ctx.user(), ctx.uuidParam("uuid"), ctx.uuidParam("inspection"), body));
  });

  // A checkpoint's photos and videos: media of the work order, linked to the checkpoint.
  r.post(one + "/media", [&db, store](Context& ctx) {
    const auto worksheet = ctx.uuidParam("uuid"), inspection = ctx.uuidParam("inspection");
    const auto form = http::parseMultipart(ctx.req, kMediaForm);
    const auto* file = form.file("file");
    if (!file) invalid("file", "ERR_FILE_REQUIRED");
    // An index left out of the form counts as 0, so sectionIndex=2 alone means the first
    // checkpoint of the third section.
    const Checkpoint at{wholeNumber(form.field("sectionIndex"), "sectionIndex").value_or(0),
                        wholeNumber(form.field("itemIndex"), "itemIndex").value_or(0)};
    // Comes before the upload is stored, so a checkpoint refused here leaves no media behind.
    checkCheckpoint(db, ctx.user(), worksheet, inspection, at);
    auto record = media::addWorksheetMedia(*store, ctx.user(), worksheet, *file->filename, file->data);
    linkMedia(db, ctx.user(), worksheet, inspection, at, std::string(record.at("uuid").as_string()));
    record["sectionIndex"] = at.sectionIndex;
    record["itemIndex"] = at.itemIndex;
    return Response::json(record, 201);
  }, Access::User, kMediaFormBody);
  r.get(one + "/media", [&db, store](Context& ctx) {
    const auto worksheet = ctx.uuidParam("uuid");
    const auto at = mediaCheckpoints(db, ctx.user(), worksheet, ctx.uuidParam("inspection"));
    json::array list;
    // The worksheet's media can include files that belong to no checkpoint of this inspection;
    // only uuids found in `at` are kept, in the order worksheetMedia gives them.
    for (auto& m : media::worksheetMedia(*store, ctx.user(), worksheet)) {
      const auto* where = at.if_contains(m.at("uuid").as_string());
      if (!where) continue;
      auto record = m.as_object();
      record["sectionIndex"] = where->at("sectionIndex");
      record["itemIndex"] = where->at("itemIndex");
      list.push_back(std::move(record));
    }
    return Response::json(list);
  });
}

}  // namespace fx::inspections
