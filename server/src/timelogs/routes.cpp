/*
 * Binds the time logs' HTTP addresses to the functions that do the work. Each handler passes on
 * the request's user with the path's id or uuid and the query or body it needs, then wraps what
 * comes back: 201 for a log created by hand or by clocking in, an empty answer for a deletion, an
 * inline PDF for the print.
 */
#include "timelogs/routes.h"

#include "documents/answer.h"
#include "timelogs/print.h"
#include "timelogs/timelogs.h"

namespace fx::timelogs {
using http::Context;
using http::Response;

void registerRoutes(http::Router& r, app::Services& s) {
  // The handlers keep references into the services, which must outlive the router.
  auto& db = s.db;
  // Serves no route: it gives work orders their callbacks into time logs.
  provideLineTime();

  r.get("/timelog", [&db](Context& ctx) { return Response::json(timelogPage(db, ctx.user(), ctx.req.query)); });
  r.get("/timelog/print", [&db, &files = s.files](Context& ctx) {
    auto doc = timelogDocument(db, files, ctx.user(), ctx.req.query);
    return documents::pdfAnswer(std::move(doc.pdf), "inline", doc.fileName);
  });
  r.post("/timelog", [&db](Context& ctx) {
    const auto body = ctx.jsonExact();
    return Response::json(createTimelog(db, ctx.user(), body), 201);
  });
  r.put("/timelog/{id}", [&db](Context& ctx) {
    const auto body = ctx.jsonExact();
    return Response::json(updateTimelog(db, ctx.user(), ctx.idParam("id"), body));
  });
  r.del("/timelog/{id}", [&db](Context& ctx) {
    deleteTimelog(db, ctx.user(), ctx.idParam("id"));
    return Response::noContent();
  });
  r.post("/timelog/{id}/out", [&db](Context& ctx) {
    return Response::json(clockOut(db, ctx.user(), ctx.idParam("id")));
  });
  r.post("/worksheets/{uuid}/clockin", [&db](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(clockIn(db, ctx.user(), ctx.uuidParam("uuid"), body), 201);
  });
}

}  // namespace fx::timelogs
