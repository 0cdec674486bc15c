/*
 * Decodes VINs against a catalogue database and lists its makes and models as JSON. Decoding goes
 * from the maker's code to the pattern schemas of a model year, then to the best matching pattern
 * of each element, and writes the values into a nested sheet through setSheetValue. The make is
 * settled after the model, because the model can decide between several makes. Each method leases
 * a connection for its own queries, and without a database they return empty results. catalogueAt
 * keeps one Catalogue per path for the life of the process.
 */
#include "customers/catalogue.h"

#include "customers/catalogue_repository.h"
#include "customers/vin.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <map>
#include <mutex>

namespace fx::customers {
namespace {

// Specification codes and where each sits in the sheet.
constexpr std::pair<std::string_view, std::string_view> kPaths[] = {
    {"TRIM", "trim"},
    {"SERIES", "series"},
    {"VEHICLE_TYPE", "vehicleType"},
    {"ENGINE_TYPE", "engine.type"},
    {"ENGINE_CONFIGURATION", "engine.configuration"},
    {"ENGINE_CYLINDERS", "engine.cylinders"},
    {"ENGINE_DISPLACEMENT", "engine.displacement"},
    {"ENGINE_DISPLACEMENT_CC", "engine.displacementCC"},  // not in the decoded sheet; a pinned code is edited
    {"ENGINE_HORSEPOWER", "engine.horsepower"},
    {"ENGINE_TURBO", "engine.turbo"},
    {"FUEL_TYPE", "engine.fuelType"},
    {"TRANSMISSION", "transmission"},
    {"TRANSMISSION_SPEEDS", "transmissionSpeeds"},
    {"DRIVE_TYPE", "driveType"},
    {"BODY_TYPE", "body.type"},
    {"BODY_CAB_TYPE", "body.cabType"},
    {"DOORS", "body.doors"},
    {"BRAKE_FRONT", "brakes.front"},
    {"BRAKE_REAR", "brakes.rear"},
    {"ABS", "brakes.abs"},
    {"STEERING_TYPE", "steeringType"},
    {"WEIGHT", "weight"},
    {"WHEELBASE", "wheelbase"},
    {"AXLES", "axles"},
    {"SEATS", "seats"},
    {"TIRE_FRONT", "tires.front"},
    {"TIRE_REAR", "tires.rear"},
    {"YEAR", "year"},
    {"MAKE", "make"},
    {"MODEL", "model"},
};

// Pattern elements the decoder reads, and the lookup table of those that name a value by id. The
// table names come from this list only.
struct Element {
  // The ElementId of a pattern row.
  int id;
  std::string_view code;           // where the value goes (a specification code)
  std::string_view lookup;         // empty: the value is the text itself
};
constexpr Element kElements[] = {
    {5, "BODY_TYPE", "BodyStyle"},          {9, "ENGINE_CYLINDERS", ""},
    {13, "ENGINE_DISPLACEMENT", ""},        {14, "DOORS", ""},
    {15, "DRIVE_TYPE", "DriveType"},        {18, "ENGINE_TYPE", ""},
    {24, "FUEL_TYPE", "FuelType"},          {25, "WEIGHT", "GrossVehicleWeightRating"},
    {28, "MODEL", "Model"},                 {34, "SERIES", ""},
    {38, "TRIM", ""},                       {42, "BRAKE_FRONT", "BrakeSystem"},
    {64, "ENGINE_CONFIGURATION", "EngineConfiguration"}, {135, "ENGINE_TURBO", "Turbo"},
};

// Null for an element the decoder does not read; decode uses that to skip such patterns.
const Element* element(int id) {
  for (const auto& e : kElements)
    if (e.id == id) return &e;
  return nullptr;
}

// One year past the current UTC date, since makers sell a model year ahead of the calendar: during
// 2030 this gives 2031. It is the upper limit decode hands to vin::modelYears.
int latestModelYear() {
  const auto today = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
  return static_cast<int>(today.year()) + 1;
}

json::object makeJson(const db::Row& r) {
  return json::object{{"id", r.integer("Id")}, {"name", r.text("Name")}, {"source", "SYSTEM"}};
}

}  // namespace

json::object emptySheet() {
  return json::object{
      {"year", ""}, {"make", ""}, {"model", ""}, {"trim", ""}, {"series", ""}, {"vehicleType", ""},
      {"transmission", ""}, {"transmissionSpeeds", ""}, {"driveType", ""}, {"steeringType", ""}, {"weight", ""},
      {"wheelbase", ""}, {"axles", ""}, {"seats", ""},
      {"engine", json::object{{"type", ""}, {"configuration", ""}, {"cylinders", ""}, {"displacement", ""},
                              {"horsepower", ""}, {"fuelType", ""}, {"turbo", ""}}},
      {"body", json::object{{"type", ""}, {"cabType", ""}, {"doors", ""}}},
      {"brakes", json::object{{"front", ""}, {"rear", ""}, {"abs", ""}}},
      {"tires", json::object{{"front", ""}, {"rear", ""}}},
  };
}

// "ENGINE_CYLINDERS" maps to "engine.cylinders" and is written to sheet["engine"]["cylinders"]; a
// path without a dot, such as "year", is written at the top level. An unknown code leaves the
// sheet unchanged.
bool setSheetValue(json::object& sheet, std::string_view code, const std::string& value) {
  for (const auto& [c, path] : kPaths) {
    if (c != code) continue;
    const auto dot = path.find('.');
    if (dot == std::string_view::npos) {
      sheet[path] = value;
    } else {
      auto& group = sheet[path.substr(0, dot)];
      // Indexing a missing group has just created it as null, and as_object throws on anything but
      // an object, so whatever is not an object is replaced first.
      if (!group.is_object()) group = json::object{};
      group.as_object()[path.substr(dot + 1)] = value;
    }
    return true;
  }
  return false;
}

json::value modelJson(const DecodedVin& d) {
  if (!d.makeId) return nullptr;
  auto id = [](const std::optional<std::int64_t>& v) { return v ? json::value(*v) : json::value(nullptr); };
  return json::object{{"id", id(d.modelId)}, {"name", d.modelName},
                      {"make", json::object{{"id", id(d.makeId)}, {"name", d.makeName}}}};
}

namespace {
// A relative path that does not exist from the working folder is looked up beside the build's
// outputs too (the server is build/server/ferrovex-server; the catalogue build/vehicle-data/...).
std::filesystem::path besideProgram(const std::filesystem::path& p) {
  namespace fs = std::filesystem;
  // The error_code overloads report failure through ec, so an unreadable folder does not throw.
  std::error_code ec;
  if (p.is_absolute() || fs::exists(p, ec)) return p;
  const auto exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return p;
  // Climbs from the program's folder: for /srv/app/build/server/x and "build/data.db" it tries
  // /srv/app/build/server, then /srv/app/build, then /srv/app, where build/data.db is found. The
  // root folder itself is not tried.
  for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
    if (fs::exists(dir / p, ec)) return dir / p;
  // Found nowhere: the path goes back as given, and the Catalogue constructor reports it as
  // missing.
  return p;
}
}  // namespace

const Catalogue& catalogueAt(const std::filesystem::path& file) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::unique_ptr<Catalogue>> open;
  // Held while the file is opened too, so two servers starting together cannot open the same
  // catalogue twice.
  const std::lock_guard lock(mutex);
  // Keyed by the path as written, before besideProgram resolves it. Entries are never removed,
  // which keeps the returned references valid. A catalogue that found no file is kept as well, so
  // a file added later is not noticed by this process.
  auto& c = open[file];
  if (!c) c = std::make_unique<Catalogue>(besideProgram(file));
  return *c;
}

Catalogue::Catalogue(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    spdlog::warn("vehicle catalogue {} not found: VIN decoding and makes are unavailable", file.string());
    // db_ stays null, which is what available() and the methods test.
    return;
  }
  db_ = std::make_unique<db::Database>("sqlite:" + file.string(), 4, true);
}

Catalogue::~Catalogue() = default;

std::optional<DecodedVin> Catalogue::decode(std::string_view text) const {
  const auto vin = vin::normalise(text);
  if (!vin || !vin::valid(*vin) || !db_) return std::nullopt;
  auto c = db_->lease();
  // The code from vin::wmi is tried first, then the plain three-character prefix.
  auto w = catalogue_sql::wmi(c, vin::wmi(*vin));
  if (!w) w = catalogue_sql::wmi(c, vin->substr(0, 3));
  if (!w) return std::nullopt;
  const auto wmiId = w->integer("Id");

  DecodedVin out;
  out.vin = *vin;
  out.sheet = emptySheet();
  const auto years = vin::modelYears(*vin, latestModelYear());
  // Provisional: if no candidate year has a schema, the first candidate stays as the year and the
  // sheet still gets its make and vehicle type.
  out.year = years.empty() ? 0 : years.front();
  std::vector<std::int64_t> schemas;
  // A VIN can stand for more than one model year, so the first candidate for which this maker has
  // schemas is taken, and later ones are not queried.
  for (int y : years) {
    for (const auto& r : catalogue_sql::vinSchemas(c, wmiId, y)) schemas.push_back(r.integer("VinSchemaId"));
    if (!schemas.empty()) {
      out.year = y;
      break;
    }
  }

  // The most specific matching pattern of each element wins; the newer one on a tie.
  struct Best { int weight = -1; std::int64_t id = 0; std::string attribute; };
  // Keyed by element id across the schemas of the chosen year, so patterns from different schemas
  // compete with each other.
  std::map<int, Best> best;
  const auto descriptor = vin::descriptor(*vin);
  for (const auto schema : schemas) {
    catalogue_sql::eachPattern(c, schema, [&](const db::Row& p) {
      const auto key = p.text("Keys");
      // Elements missing from kElements are dropped here, which is why the lookup in the loop over
      // best needs no null check.
      if (!element(static_cast<int>(p.integer("ElementId"))) || !vin::keyMatches(key, descriptor)) return;
      auto& b = best[static_cast<int>(p.integer("ElementId"))];
      const int weight = vin::keyWeight(key);
      // After weight 5 with id 10, a pattern of weight 5 with id 12 replaces it, and one of weight
      // 6 with id 3 replaces that.
      if (weight > b.weight || (weight == b.weight && p.integer("Id") > b.id)) b = {weight, p.integer("Id"), p.text("AttributeId")};
    });
  }
  for (const auto& [elementId, b] : best) {
    const auto* e = element(elementId);
    std::string value = b.attribute;
    // For elements with a lookup table the attribute is a row id; an id without a row gives an
    // empty value.
    if (!e->lookup.empty()) value = catalogue_sql::lookupName(c, e->lookup, db::Value(b.attribute).asInt()).value_or("");
    // Kept in out rather than written to the sheet now: the id is needed to choose the make, and
    // the name is written with the make at the end.
    if (e->code == "MODEL") {
      out.modelId = db::Value(b.attribute).asInt();
      out.modelName = value;
    } else if (e->code == "ENGINE_DISPLACEMENT" && !value.empty()) {
      // The pattern holds the bare number, so "2.0" becomes "2.0 L"; an empty value gets no unit.
      setSheetValue(out.sheet, e->code, value + " L");
    } else {
      setSheetValue(out.sheet, e->code, value);
    }
  }

  // The make: the maker's own, or among its makes the one the model belongs to.
  std::vector<std::int64_t> makes;
  // The order matters, because the front entry becomes the make: the maker's own MakeId comes
  // before those listed in Wmi_Make.
  if (!w->isNull("MakeId")) makes.push_back(w->integer("MakeId"));
  for (const auto& r : catalogue_sql::wmiMakes(c, wmiId))
    makes.push_back(r.integer("MakeId"));
  // With makes 1 and 7 and a model that belongs to 7, the list becomes 7, 1, 7 and 7 is chosen. A
  // make of the model that is not among the maker's is ignored.
  if (out.modelId)
    for (const auto& r : catalogue_sql::modelMakes(c, *out.modelId))
      if (std::find(makes.begin(), makes.end(), r.integer("MakeId")) != makes.end()) makes.insert(makes.begin(), r.integer("MakeId"));
  if (!makes.empty()) {
    out.makeId = makes.front();
    if (const auto m = catalogue_sql::lookupName(c, "Make", *out.makeId)) out.makeName = *m;
  }
  if (!w->isNull("VehicleTypeId"))
    if (const auto t = catalogue_sql::lookupName(c, "VehicleType", w->integer("VehicleTypeId")))
      setSheetValue(out.sheet, "VEHICLE_TYPE", *t);
  // Year 0 means unknown and is written as an empty text.
  setSheetValue(out.sheet, "YEAR", out.year ? std::to_string(out.year) : "");
  setSheetValue(out.sheet, "MAKE", out.makeName);
  setSheetValue(out.sheet, "MODEL", out.modelName);
  return out;
}

json::array Catalogue::makes(const std::string& search, int take, int skip, const std::set<std::int64_t>& excluded) const {
  json::array out;
  if (!db_ || take <= 0) return out;
  auto c = db_->lease();
  int seen = 0;
  // Names that start with the text first: "hon" finds Honda before the makers that merely contain it.
  const auto escaped = db::likeEscape(search);
  catalogue_sql::eachMake(c, "%" + escaped + "%", escaped + "%", [&](const db::Row& r) {
    // Excluded makes are passed over before they count towards skip, so pages stay aligned with
    // what the caller sees. With skip 2 and take 2, the third and fourth remaining makes are
    // returned; the rows after that are read but ignored.
    if (static_cast<int>(out.size()) >= take || excluded.contains(r.integer("Id"))) return;
    if (seen++ >= skip) out.push_back(makeJson(r));
  });
  return out;
}

std::optional<json::object> Catalogue::make(std::int64_t id) const {
  if (!db_) return std::nullopt;
  auto c = db_->lease();
  const auto r = catalogue_sql::make(c, id);
  return r ? std::optional(makeJson(*r)) : std::nullopt;
}

std::optional<json::object> Catalogue::makeNamed(const std::string& name) const {
  if (!db_) return std::nullopt;
  auto c = db_->lease();
  const auto r = catalogue_sql::makeNamed(c, name);
  return r ? std::optional(makeJson(*r)) : std::nullopt;
}

// A make without models, or an unknown one, gives an empty array.
json::array Catalogue::models(std::int64_t makeId) const {
  json::array out;
  if (!db_) return out;
  auto c = db_->lease();
  catalogue_sql::eachModel(c, makeId, [&](const db::Row& r) {
    out.push_back(json::object{{"id", r.integer("Id")}, {"name", r.text("Name")}, {"makeId", makeId}, {"source", "SYSTEM"}});
  });
  return out;
}

std::optional<json::object> Catalogue::model(std::int64_t id) const {
  if (!db_) return std::nullopt;
  auto c = db_->lease();
  const auto r = catalogue_sql::model(c, id);
  if (!r) return std::nullopt;
  // makeId is null for a model that is linked to no make.
  return json::object{{"id", r->integer("Id")}, {"name", r->text("Name")},
                      {"makeId", r->isNull("MakeId") ? json::value(nullptr) : json::value(r->integer("MakeId"))},
                      {"source", "SYSTEM"}};
}

}  // namespace fx::customers
