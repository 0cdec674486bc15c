/*
 * Binds the HTTP paths for customers, vehicles, VINs, makes and equipment to the functions that do
 * the work. Handlers for workspace data pass on ctx.account(), which confines them to the caller's
 * workspace, and parse a JSON body before calling the service. What is decided here is mostly
 * about the request: query numbers, upload checks, status codes and the access a route asks for.
 * The database, the vehicle catalogue and one VIN scanner are set up once at registration and
 * shared by the requests.
 */
#include "customers/routes.h"

#include "core/error.h"
#include "core/picture.h"
#include "core/validation.h"
#include "customers/catalogue.h"
#include "customers/customer_service.h"
#include "customers/equipment.h"
#include "customers/makes.h"
#include "customers/vehicle_service.h"
#include "customers/vin_scan.h"
#include "http/multipart.h"

#include <charconv>

namespace fx::customers {
using http::Context;
using http::Response;

namespace {

// At four bytes a pixel this limits one decoded picture to 200 MB.
constexpr std::int64_t kMaxScanPixels = 50'000'000;  // above the largest phone cameras'

// Missing or empty gives the fallback. The whole text has to be a non-negative number that fits an
// int, so "12x" and "-1" are refused, but a value above `max` is lowered to it: take=250000
// becomes 100000.
int intParam(const Context& ctx, const char* name, int fallback, int max) {
  const auto v = ctx.req.param(name);
  if (!v || v->empty()) return fallback;
  int n = 0;
  const auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
  if (ec != std::errc() || p != v->data() + v->size() || n < 0) invalid(name, "ERR_" + codePath(name) + "_INVALID_TYPE_NUMBER");
  return std::min(n, max);
}

// A year of 0 stands for an unknown one and is answered as null.
json::object vinResult(const DecodedVin& d) {
  return json::object{
      {"vin", d.vin},
      {"modelYear", d.year ? json::value(d.year) : json::value(nullptr)},
      {"model", modelJson(d)},
  };
}

}  // namespace

// The handlers keep references to the database and the catalogue, so both must outlive the router.
void registerRoutes(http::Router& r, app::Services& s) {
  auto& db = s.db;
  const auto& cat = catalogueAt(s.config.vehicleData);

  // Customers
  r.get("/customers", [&db](Context& ctx) {
    // Without any query parameter the whole customer list goes out as JSON text that is already
    // serialized; a single parameter switches to the paged form.
    if (ctx.req.query.empty()) return Response::bytes(allCustomersJson(db, ctx.account()), "application/json; charset=utf-8");
    return Response::json(customerPage(db, ctx.account(), ctx.req.query));
  });
  r.get("/customers/{uuid}", [&db](Context& ctx) {
    return Response::json(getCustomer(db, ctx.account(), ctx.uuidParam("uuid")));
  });
  r.get("/customers/{uuid}/addresses", [&db](Context& ctx) {
    return Response::json(customerAddresses(db, ctx.account(), ctx.uuidParam("uuid")));
  });
  r.get("/customers/{uuid}/deletion", [&db](Context& ctx) {
    return Response::json(customerDeletion(db, ctx.account(), ctx.uuidParam("uuid")));
  });
  r.get("/customers/{uuid}/mech", [&db](Context& ctx) {
    return Response::json(customerVehicles(db, ctx.account(), ctx.uuidParam("uuid")));
  });
  r.post("/customers", [&db](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(createCustomer(db, ctx.account(), body), 201);
  });
  r.put("/customers/{uuid}", [&db](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(updateCustomer(db, ctx.account(), ctx.uuidParam("uuid"), body));
  });
  r.del("/customers/{uuid}", [&db](Context& ctx) {
    deleteCustomer(db, ctx.account(), ctx.uuidParam("uuid"));
    return Response::noContent();
  });

  // Vehicles, addressed by uuid or by id
  r.get("/mechs", [&db](Context& ctx) {
    return Response::json(vehiclePage(db, ctx.account(), ctx.req.query));
  });
  r.get("/mechs/{ref}", [&db](Context& ctx) {
    return Response::json(getVehicle(db, ctx.account(), ctx.param("ref")));
  });
  r.post("/mechs", [&db](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(createVehicle(db, ctx.account(), body), 201);
  });
  r.put("/mechs/{ref}", [&db](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(updateVehicle(db, ctx.account(), ctx.param("ref"), body));
  });
  r.del("/mechs/{ref}", [&db](Context& ctx) {
    deleteVehicle(db, ctx.account(), ctx.param("ref"));
    return Response::noContent();
  });
  r.get("/mechs/{ref}/vehicle-data", [&db, &cat](Context& ctx) {
    return Response::json(vehicleData(db, cat, ctx.account(), ctx.param("ref")));
  });
  r.patch("/mechs/{ref}/vehicle-data/{code}", [&db, &cat](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(patchVehicleData(db, cat, ctx.account(), ctx.param("ref"), ctx.param("code"), body));
  });

  // VIN decoding
  r.get("/vin/{vin}", [&cat](Context& ctx) {
    // Checked before decoding, so that a catalogue that is not there is reported as such and not
    // as an invalid VIN.
    if (!cat.available()) throw ApiError(ErrorType::NETWORK_ERROR, "ERR_VEHICLE_CATALOGUE_UNAVAILABLE");
    const auto decoded = cat.decode(ctx.param("vin"));
    if (!decoded) invalid("vin", "ERR_VIN_INVALID");
    return Response::json(vinResult(*decoded));
  });
  // The handler's copy of the shared pointer keeps the scanner alive after registration returns,
  // and requests share this one scanner with its configured workers and time limit.
  const auto scanner = std::make_shared<VinScanner>(s.config.scanWorkers, std::chrono::seconds(s.config.scanSeconds));
  r.post("/vin/scan", [&cat, scanner](Context& ctx) {
    const auto form = http::parseMultipart(ctx.req, http::kPictureForm);
    const auto* image = form.file("image");
    // The picture may arrive under either field name; "image" wins when both are sent.
    if (!image) image = form.file("file");
    if (!image) invalid("image", "ERR_IMAGE_REQUIRED");
    // The size is read and checked before the scanner sees the data. The product is taken in 64
    // bits, since 100,000 by 100,000 pixels would not fit in 32.
    const auto info = inspectPicture(image->data);
    if (!info) invalid("image", "ERR_IMAGE_INVALID");
    // Decoding needs four bytes a pixel: a small file may declare a picture that would take gigabytes.
    if (static_cast<std::int64_t>(info->width) * info->height > kMaxScanPixels) invalid("image", "ERR_IMAGE_TOO_LARGE");
    // The callback lets the scanner test a text against the catalogue, which tells a decodable VIN
    // from other text in the picture.
    const auto found = scanner->scan(image->data, [&cat](const std::string& vin) { return cat.decode(vin).has_value(); });
    // A picture without a VIN is no error: `data` stays an empty object and the status is a
    // success.
    json::object data;
    if (found) data = {{"vin", found->vin}, {"confidence", found->confidence}};
    return Response::json(json::object{{"data", data}});
  }, http::Access::User, http::kPictureFormBody);
  r.get("/nhtsa/decode/{serialNumber}", [&cat](Context& ctx) {
    // A serial number that is not a decodable VIN (a machine's, say) has an empty sheet.
    const auto decoded = cat.decode(ctx.param("serialNumber"));
    return Response::json(decoded ? decoded->sheet : emptySheet());
  });

  // Make and model catalogue
  r.get("/nhtsa/makes", [&db, &cat](Context& ctx) {
    const auto search = ctx.req.param("search").value_or("");
    // Without `take` the limit is the maximum itself, so a plain request gets up to 100,000 makes.
    const int take = intParam(ctx, "take", 100000, 100000);
    const int skip = intParam(ctx, "skip", 0, 10'000'000);
    std::optional<std::int64_t> include;
    // Unlike take and skip, an id that does not start with a number is ignored, and the list is
    // answered without an included make.
    if (const auto id = ctx.req.param("id"); id && !id->empty()) {
      std::int64_t v = 0;
      if (std::from_chars(id->data(), id->data() + id->size(), v).ec == std::errc()) include = v;
    }
    return Response::json(makes::list(db, cat, ctx.account(), search, take, skip, include));
  });
  r.post("/nhtsa/makes", [&db, &cat](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(makes::add(db, cat, ctx.account(), body), 201);
  });
  r.get("/nhtsa/{makeId}/models", [&db, &cat](Context& ctx) {
    return Response::json(makes::models(db, cat, ctx.account(), ctx.idParam("makeId")));
  });
  r.post("/nhtsa/{makeId}/models", [&db, &cat](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(makes::addModel(db, cat, ctx.account(), ctx.idParam("makeId"), body), 201);
  });
  r.get("/exclusions/makes", [&db, &cat](Context& ctx) {
    return Response::json(makes::excluded(db, cat, ctx.account()));
  });
  // Replacing the exclusions changes the picker for the whole workspace, so this route asks for
  // admin access, while reading them does not.
  r.post("/exclusions/makes", [&db, &cat](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(makes::setExcluded(db, cat, ctx.account(), body));
  }, http::Access::Admin);

  // Equipment types
  r.get("/equipments", [&db](Context& ctx) {
    return Response::json(equipment::types(db, ctx.account()));
  });
  r.get("/equipments/{typeId}", [&db](Context& ctx) {
    return Response::json(equipment::fields(db, ctx.account(), ctx.idParam("typeId")));
  });
}

}  // namespace fx::customers
