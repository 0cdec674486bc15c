// Routes of catalogue services, labour-time standards and the pricing matrix. Every member reads them;
// staff change services and labour times and ask for suggestions and simulations; saving the matrix
// and re-pricing every product are workspace settings, for administrators.
#include "catalogue/labor_times.h"
#include "catalogue/pricing_matrix.h"
#include "catalogue/routes.h"
#include "catalogue/service_catalogue.h"

namespace fx::catalogue {
using http::Context;
using http::Response;

// The handlers keep a reference to the database in `s`, so it must outlive the router.
void registerServiceRoutes(http::Router& r, app::Services& s) {
  auto& db = s.db;
  // Installed while routes are being registered, so that product deletion can already ask for
  // service links when requests arrive.
  linkProductsToServices();

  // Services
  r.get("/services", [&db](Context& ctx) { return Response::json(servicePage(db, ctx.account(), ctx.req.query)); });
  r.get("/services/{id}", [&db](Context& ctx) {
    return Response::json(getService(db, ctx.account(), ctx.idParam("id")));
  });
  r.post("/services", [&db](Context& ctx) {
    // The body is parsed before staff() checks the role, so a body that can't be read is reported
    // first.
    const auto body = ctx.jsonExact();
    return Response::json(createService(db, staff(ctx), body), 201);
  });
  r.put("/services/{id}", [&db](Context& ctx) {
    const auto body = ctx.jsonExact();
    // The id comes from the path; readServiceInput doesn't look for one in the body.
    return Response::json(updateService(db, staff(ctx), ctx.idParam("id"), body));
  });
  r.del("/services/{id}", [&db](Context& ctx) {
    // staff() supplies the account as well as the role check, so the deletion stays within the
    // caller's workspace.
    deleteService(db, staff(ctx).accountId, ctx.idParam("id"));
    return Response::noContent();
  });

  // Labour-time standards
  r.get("/labor-times", [&db](Context& ctx) { return Response::json(laborTimes(db, ctx.account())); });
  r.get("/labor-times/{id}", [&db](Context& ctx) {
    return Response::json(getLaborTime(db, ctx.account(), ctx.idParam("id")));
  });
  r.post("/labor-times", [&db](Context& ctx) {
    const auto body = ctx.jsonExact();
    return Response::json(createLaborTime(db, staff(ctx), body), 201);
  });
  r.put("/labor-times/{id}", [&db](Context& ctx) {
    const auto body = ctx.jsonExact();
    // Follows the same pattern as services: the body first, then the role, then the id from the
    // path.
    return Response::json(updateLaborTime(db, staff(ctx), ctx.idParam("id"), body));
  });
  r.del("/labor-times/{id}", [&db](Context& ctx) {
    deleteLaborTime(db, staff(ctx).accountId, ctx.idParam("id"));
    return Response::noContent();
  });

  // Pricing matrix
  r.get("/pricing-matrix", [&db](Context& ctx) { return Response::json(pricingMatrix(db, ctx.account())); });
  r.put("/pricing-matrix", [&db](Context& ctx) {
    const auto body = ctx.jsonExact();
    // No staff() call is needed here, since the route itself is registered for administrators.
    return Response::json(savePricingMatrix(db, ctx.account(), body));
  }, http::Access::Admin);
  r.post("/pricing-matrix/suggest", [&db](Context& ctx) {
    const auto body = ctx.jsonExact();
    // This route and the simulation below name no access level when registered, so the staff()
    // call in the handler makes the role check.
    return Response::json(suggestPrice(db, staff(ctx).accountId, body));
  });
  r.post("/pricing-matrix/simulate", [&db](Context& ctx) {
    const auto body = ctx.jsonExact();
    return Response::json(simulatePricing(db, staff(ctx).accountId, body));
  });
  r.post("/pricing-matrix/apply-batch", [&db](Context& ctx) {
    // Takes nothing but the account, as this acts on the workspace as a whole and not on chosen
    // products.
    return Response::json(applyPricing(db, ctx.account()));  // the body, empty, is not read
  }, http::Access::Admin);
}

}  // namespace fx::catalogue
