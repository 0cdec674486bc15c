#include "catalogue/routes.h"

#include "catalogue/labels.h"
#include "catalogue/product_service.h"
#include "catalogue/stock.h"
#include "core/error.h"

#include <charconv>

namespace fx::catalogue {
using http::Context;
using http::Response;

namespace {

// Changing the catalogue takes a member of the staff; every member may read it.
const Principal& staff(const Context& ctx) {
  const auto& p = ctx.user();
  if (rank(p.role) < rank(Role::EMPLOYEE)) forbidden("ERR_FORBIDDEN");
  return p;
}

int limitParam(const Context& ctx, int fallback, int max) {
  const auto v = ctx.req.param("limit");
  int n = 0;
  if (!v || v->empty()) return fallback;
  const auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
  if (ec != std::errc() || p != v->data() + v->size() || n < 1) invalid("limit", "ERR_LIMIT_INVALID_TYPE_NUMBER");
  return std::min(n, max);
}

}  // namespace

void registerRoutes(http::Router& r, app::Services& s) {
  auto& db = s.db;

  // Products
  r.get("/products", [&db](Context& ctx) { return Response::json(productPage(db, ctx.account(), ctx.req.query)); });
  r.get("/products/{id}", [&db](Context& ctx) {
    return Response::json(getProduct(db, ctx.account(), ctx.idParam("id")));
  });
  r.post("/products", [&db](Context& ctx) {
    const auto body = ctx.jsonExact();
    return Response::json(createProduct(db, staff(ctx), body), 201);
  });
  r.put("/products/{id}", [&db](Context& ctx) {
    const auto body = ctx.jsonExact();
    return Response::json(updateProduct(db, staff(ctx), ctx.idParam("id"), body));
  });
  r.del("/products/{id}", [&db](Context& ctx) {
    deleteProduct(db, staff(ctx).accountId, ctx.idParam("id"), ctx.req.param("force").value_or("") == "true");
    return Response::noContent();
  });
  r.del("/prices/{id}", [&db](Context& ctx) {
    return Response::json(deletePrice(db, staff(ctx).accountId, ctx.idParam("id")));
  });

  // Categories and manufacturers
  r.get("/categories", [&db](Context& ctx) { return Response::json(categories(db, ctx.account())); });
  r.post("/categories", [&db](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(addCategory(db, staff(ctx).accountId, body), 201);
  });
  r.get("/manufacturers", [&db](Context& ctx) { return Response::json(manufacturers(db, ctx.account())); });
  r.post("/manufacturers", [&db](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(addManufacturer(db, staff(ctx).accountId, body), 201);
  });

  // Stock
  r.get("/inventory/low-stock", [&db](Context& ctx) { return Response::json(lowStock(db, ctx.account())); });
  r.get("/inventory/{id}/movements", [&db](Context& ctx) {
    return Response::json(movements(db, ctx.account(), ctx.idParam("id"), limitParam(ctx, 25, 500)));
  });
}

}  // namespace fx::catalogue
