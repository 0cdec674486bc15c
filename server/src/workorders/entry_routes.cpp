// The routes of work orders' lines, their totals, vehicles' recommendations and dictation.
#include "core/error.h"
#include "workorders/entries.h"
#include "workorders/routes.h"
#include "workorders/totals.h"

namespace fx::workorders {
using http::Context;
using http::Response;

namespace {

// The first match wins when a name is repeated. A name given without a value comes back as an
// empty string, not as nullopt.
std::optional<std::string> queryValue(const Context& ctx, std::string_view name) {
  for (const auto& [k, v] : ctx.req.query)
    if (k == name) return v;
  return std::nullopt;
}

// Only the exact texts "true" and "1" switch a flag on; "TRUE", "yes" or an empty value count as
// off.
bool queryFlag(const Context& ctx, std::string_view name) {
  const auto v = queryValue(ctx, name);
  return v && (*v == "true" || *v == "1");
}

}  // namespace

// The handlers keep a reference to the database in `s`, so the services must outlive the router.
void registerEntryRoutes(http::Router& r, app::Services& s) {
  auto& db = s.db;

  r.get("/worksheets/{uuid}/entries", [&db](Context& ctx) {
    return Response::json(worksheetEntries(db, ctx.user(), ctx.uuidParam("uuid")));
  });
  r.post("/worksheets/{uuid}/entries", [&db](Context& ctx) {
    const auto body = ctx.jsonExact();
    auto vehicle = queryValue(ctx, "vehicleUuid");
    // An empty ?vehicleUuid= counts as not given, so the work order's own vehicle is used.
    if (vehicle && vehicle->empty()) vehicle.reset();
    return Response::json(createWorksheetEntry(db, ctx.user(), ctx.uuidParam("uuid"), vehicle, body), 201);
  });
  r.get("/worksheets/{uuid}/totals", [&db](Context& ctx) {
    return Response::json(worksheetTotals(db, ctx.user(), ctx.uuidParam("uuid")));
  });

  r.get("/mechs/{ref}/entries", [&db](Context& ctx) {
    // The query key is `suspend`, although the parameter it fills is called `suspended`.
    return Response::json(
        vehicleEntries(db, ctx.user(), ctx.param("ref"), queryFlag(ctx, "suspend"), queryFlag(ctx, "unresolved")));
  });
  r.post("/mechs/{ref}/entries", [&db](Context& ctx) {
    const auto body = ctx.jsonExact();
    // The answer is 201 even when the listed lines only update existing recommendations.
    return Response::json(saveVehicleEntries(db, ctx.user(), ctx.param("ref"), body), 201);
  });

  r.patch("/entries/{id}", [&db](Context& ctx) {
    const auto body = ctx.jsonExact();
    return Response::json(updateEntry(db, ctx.user(), ctx.idParam("id"), body));
  });
  r.del("/entries/{id}", [&db](Context& ctx) {
    deleteEntry(db, ctx.user(), ctx.idParam("id"));
    return Response::noContent();
  });
  r.post("/entries/{id}/reset-price", [&db](Context& ctx) {
    return Response::json(resetEntryPrice(db, ctx.user(), ctx.idParam("id")));
  });
  r.del("/entries/{id}/price", [&db](Context& ctx) {
    return Response::json(removeEntryPrice(db, ctx.user(), ctx.idParam("id")));
  });
  r.patch("/entries/{id}/resolve", [&db](Context& ctx) {
    return Response::json(resolveEntry(db, ctx.user(), ctx.idParam("id")));
  });

  // Dictation needs a speech-to-text service; this server has none to offer.
  r.post("/voice/transcribe", [](Context&) -> Response {
    // With no return statement to deduce from, the lambda has to name its Response type. The 503
    // replaces the status that BAD_REQUEST would give.
    throw ApiError(ErrorType::BAD_REQUEST, "ERR_TRANSCRIPTION_NOT_AVAILABLE").withStatus(503);
  }, http::Access::User, 25 << 20);
}

}  // namespace fx::workorders
