/*
 * Maps the HTTP requests for work orders and their two status catalogues onto service functions. A
 * handler takes the caller and path parameters from the context, reads the JSON body where there
 * is one, and wraps the result as JSON, a PDF or an empty answer. Work orders are reached through
 * ctx.user(), catalogues through ctx.account(). Registration also adds two checks that customer
 * and vehicle deletion consult. The handlers keep references to the database and the file store,
 * so both must outlive the router.
 */
#include "workorders/routes.h"

#include "core/error.h"
#include "customers/customer_service.h"
#include "customers/deletion_blockers.h"
#include "documents/answer.h"
#include "workorders/print.h"
#include "workorders/statuses.h"
#include "workorders/worksheet_repository.h"
#include "workorders/worksheet_service.h"

#include <charconv>

namespace fx::workorders {
using http::Access;
using http::Context;
using http::Response;

namespace {

// Accepts the id only if the whole parameter is a positive decimal number. "12" gives 12; "12abc"
// stops the parser before the end, "-3" is not positive, and a number too large for 64 bits sets
// ec. These all answer like an unknown id, so a malformed path gives not found, not a validation
// error.
std::int64_t statusIdParam(const Context& ctx) {
  const auto& v = ctx.param("id");
  std::int64_t id = 0;
  const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), id);
  if (ec != std::errc() || p != v.data() + v.size() || id <= 0) notFound("ERR_STATUS_NOT_FOUND");
  return id;
}

// The two status catalogues answer the same requests; changing them is the administrators' business.
void catalogueRoutes(http::Router& r, db::Database& db, const std::string& path, Catalogue k) {
  // The catalogue is captured by value because k is a parameter that is gone when the request
  // arrives; db is a reference to the long-lived database.
  r.get(path, [&db, k](Context& ctx) { return Response::json(statusCatalogue(db, k, ctx.account())); });
  r.post(path, [&db, k](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(createStatus(db, k, ctx.account(), body), 201);
  }, Access::Admin);
  r.patch(path + "/{id}", [&db, k](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(patchStatus(db, k, ctx.account(), statusIdParam(ctx), body));
  }, Access::Admin);
  r.del(path + "/{id}", [&db, k](Context& ctx) {
    deleteStatus(db, k, ctx.account(), statusIdParam(ctx));
    return Response::noContent();
  }, Access::Admin);
}

// A printed work order: shown in place (`inline`) or saved (`attachment`) under its file name.
Response pdfAnswer(PrintedDocument doc, std::string_view disposition) {
  // Moving the pdf leaves fileName intact, since they are separate members; the bytes of a whole
  // document are handed on without a copy.
  return documents::pdfAnswer(std::move(doc.pdf), disposition, doc.fileName);
}

}  // namespace

void registerRoutes(http::Router& r, app::Services& s) {
  auto& db = s.db;

  r.get("/worksheets", [&db](Context& ctx) { return Response::json(worksheetPage(db, ctx.user(), ctx.req.query)); });
  r.post("/worksheets", [&db](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(createWorksheet(db, ctx.user(), body), 201);
  });
  r.get("/worksheets/{uuid}", [&db](Context& ctx) {
    return Response::json(getWorksheet(db, ctx.user(), ctx.uuidParam("uuid")));
  });
  r.put("/worksheets/{uuid}", [&db](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(updateWorksheet(db, ctx.user(), ctx.uuidParam("uuid"), body));
  });
  r.patch("/worksheets/{uuid}", [&db](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(moveWorksheet(db, ctx.user(), ctx.uuidParam("uuid"), body));
  });
  r.del("/worksheets/{uuid}", [&db](Context& ctx) {
    deleteWorksheet(db, ctx.user(), ctx.uuidParam("uuid"));
    return Response::noContent();
  });
  r.post("/worksheets/{uuid}/archive", [&db](Context& ctx) {
    return Response::json(archiveWorksheet(db, ctx.user(), ctx.uuidParam("uuid")));
  });
  // Unarchiving answers with the work order, unlike the deletion above, which has nothing left to
  // show.
  r.del("/worksheets/{uuid}/archive", [&db](Context& ctx) {
    return Response::json(unarchiveWorksheet(db, ctx.user(), ctx.uuidParam("uuid")));
  });
  r.get("/worksheets/{uuid}/mech-snapshot", [&db](Context& ctx) {
    return Response::json(mechSnapshot(db, ctx.user(), ctx.uuidParam("uuid")));
  });
  // No uuid selects the blank form; the two routes below pass one and differ only in the
  // disposition.
  r.get("/worksheets/print", [&db, &files = s.files](Context& ctx) {
    return pdfAnswer(worksheetDocument(db, files, ctx.user(), std::nullopt), "inline");
  });
  r.get("/worksheets/{uuid}/print", [&db, &files = s.files](Context& ctx) {
    return pdfAnswer(worksheetDocument(db, files, ctx.user(), ctx.uuidParam("uuid")), "inline");
  });
  r.get("/worksheets/{uuid}/download", [&db, &files = s.files](Context& ctx) {
    return pdfAnswer(worksheetDocument(db, files, ctx.user(), ctx.uuidParam("uuid")), "attachment");
  });
  r.get("/customers/{uuid}/worksheets", [&db](Context& ctx) {
    return Response::json(customerWorksheets(db, ctx.user(), ctx.uuidParam("uuid")));
  });

  registerEntryRoutes(r, s);

  catalogueRoutes(r, db, "/worksheet-status", Catalogue::worksheet);
  catalogueRoutes(r, db, "/status", Catalogue::entry);

  // A customer who has work orders keeps them, and so does a vehicle with open (unarchived) ones.
  customers::addDeletionBlocker(customers::Deletion::customer, "workorders",
                                [](db::Conn& c, std::int64_t accountId, std::int64_t customerId) {
                                  // Archived work orders count here too. An error code blocks the
                                  // deletion, while nullopt lets it go on.
                                  return worksheet_sql::customerHasAny(c, accountId, customerId)
                                             ? std::optional<std::string>("ERR_CANNOT_DELETE_CUSTOMER_WITH_WORKSHEETS")
                                             : std::nullopt;
                                });
  customers::addDeletionBlocker(customers::Deletion::vehicle, "workorders",
                                [](db::Conn& c, std::int64_t accountId, std::int64_t vehicleId) {
                                  // Only unarchived work orders hold a vehicle back, so archiving
                                  // the last open one lifts this block.
                                  return worksheet_sql::vehicleHasOpen(c, accountId, vehicleId)
                                             ? std::optional<std::string>("ERR_CANNOT_DELETE_VEHICLE_WITH_WORKSHEETS")
                                             : std::nullopt;
                                });
}

}  // namespace fx::workorders
