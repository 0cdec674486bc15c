/*
 * Connects the HTTP routes for products, prices, categories, manufacturers, stock and CSV transfer
 * to the functions that do the work. Handlers take the account from the context and turn
 * parameters or bodies into plain values; the called functions get those values and the database,
 * and their result becomes the response. Requests that change records, and both import posts, go
 * through staff(), while reads and the export need only the account. The helpers below refuse
 * malformed limits, uploads and id lists before the catalogue is called.
 */
#include "catalogue/routes.h"

#include "catalogue/imports.h"
#include "catalogue/labels.h"
#include "catalogue/product_csv.h"
#include "catalogue/product_service.h"
#include "catalogue/stock.h"
#include "core/error.h"
#include "core/time.h"
#include "core/validation.h"
#include "http/multipart.h"

#include <charconv>

namespace fx::catalogue {
using http::Context;
using http::Response;

// Compares ranks instead of testing for one role, so a role ranked above EMPLOYEE passes too.
const Principal& staff(const Context& ctx) {
  const auto& p = ctx.user();
  if (rank(p.role) < rank(Role::EMPLOYEE)) forbidden("ERR_FORBIDDEN");
  return p;
}

namespace {

// An absent or empty limit gives the fallback, and one above `max` is lowered to it: with a max of
// 500, "900" becomes 500. Zero, negative numbers, trailing characters as in "12x" and numbers too
// large for an int are refused.
int limitParam(const Context& ctx, int fallback, int max) {
  const auto v = ctx.req.param("limit");
  int n = 0;
  if (!v || v->empty()) return fallback;
  const auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
  if (ec != std::errc() || p != v->data() + v->size() || n < 1) invalid("limit", "ERR_LIMIT_INVALID_TYPE_NUMBER");
  return std::min(n, max);
}

// An uploaded CSV file with a few short fields beside it.
constexpr http::MultipartLimits kCsvForm{.maxParts = 8, .maxFileBytes = 25u << 20};
// The body may be 1 MiB larger than the file, 26 MiB in all, which leaves room for the part
// headers and the short fields.
constexpr std::size_t kCsvFormBody = kCsvForm.maxFileBytes + (1u << 20);

// `file` is a view of the bytes found through `form`, not a copy, so the two are kept together.
struct CsvUpload {
  http::Form form;
  std::string_view file;
  bool updateExisting = true;
};

CsvUpload csvUpload(const Context& ctx) {
  CsvUpload u{http::parseMultipart(ctx.req, kCsvForm)};
  const auto* file = u.form.file("file");
  if (!file) invalid("file", "ERR_FILE_REQUIRED");
  u.file = file->data;
  // Only the exact text "false" turns updating off; a missing field or another spelling such as
  // "False" leaves it on.
  u.updateExisting = u.form.field("updateExisting").value_or("true") != "false";
  return u;
}

// Problems are gathered in the reader and raised together by check(). The ids keep the order sent,
// and repeated ones are not removed.
std::vector<std::int64_t> productIds(const json::value& body) {
  BodyReader in(body);
  if (const auto format = in.text("format"); format && !format->empty() && *format != "csv")
    in.fail("format", "ERR_FORMAT_INVALID_ENUM");
  std::vector<std::int64_t> ids;
  const auto* list = in.raw("productIds");
  if (!list || !list->is_array()) in.fail("productIds", "ERR_PRODUCTIDS_REQUIRED");
  else
    for (const auto& v : list->as_array()) {
      std::optional<std::int64_t> id = asInt64(v);
      if (v.is_string()) {
        // Text is taken as an id only if it parses to its very end, so "42" gives 42.
        std::int64_t n = 0;
        const std::string_view t = v.as_string();
        if (const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n); ec == std::errc() && end == t.data() + t.size())
          id = n;
      }
      if (id && *id > 0) ids.push_back(*id);
      else in.fail("productIds", "ERR_PRODUCTIDS_INVALID_TYPE_NUMBER");
    }
  if (ids.size() > 200'000) in.fail("productIds", "ERR_PRODUCTIDS_MAX_ITEMS");
  in.check();
  return ids;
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

  // CSV export and import
  r.post("/export/products/selected", [&db](Context& ctx) {
    // An id of 19 digits with quotes and a comma takes 22 bytes, so the longest accepted list,
    // 200,000 ids, needs about 4.4 million bytes and fits the 8 MiB given for this route.
    const auto ids = productIds(ctx.json());
    auto answer = Response::bytes(exportProducts(db, ctx.account(), ids), "text/csv; charset=utf-8");
    // The first ten characters of the UTC time are its date, so near midnight the file name can
    // differ from the user's local day.
    answer.headers["Content-Disposition"] =
        "attachment; filename=\"products-export-selected-" + isoUtc(nowMs()).substr(0, 10) + ".csv\"";
    return answer;
  }, http::Access::User, 8u << 20);
  r.post("/import/products/validate", [&db](Context& ctx) {
    const auto upload = csvUpload(ctx);
    return Response::json(checkImport(db, staff(ctx).accountId, upload.file, upload.updateExisting));
  }, http::Access::User, kCsvFormBody);
  // The handler holds the shared pointer, so one runner serves all import requests and lives as
  // long as the route does.
  const auto runner = std::make_shared<ImportRunner>(db);
  r.post("/import/products", [&db, runner](Context& ctx) {
    // The upload is local to this handler, so the file view passed on must not be used after the
    // request ends.
    const auto upload = csvUpload(ctx);
    return Response::json(startImport(db, *runner, staff(ctx), upload.file, upload.form.field("mapping").value_or(""),
                                      upload.updateExisting));
  }, http::Access::User, kCsvFormBody);
  r.get("/import/jobs/{jobId}/status", [&db](Context& ctx) {
    return Response::json(importStatus(db, ctx.account(), ctx.uuidParam("jobId")));
  });
}

}  // namespace fx::catalogue
