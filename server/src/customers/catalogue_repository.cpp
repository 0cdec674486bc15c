/*
 * Holds the catalogue's SQL, with one small function per statement that binds its parameters.
 * Single rows come back as optionals and short lists as vectors, while patterns, makes and models
 * are passed row by row to a callback. Choosing among the rows, such as the best pattern or the
 * page of makes, is left to Catalogue.
 */
#include "customers/catalogue_repository.h"

namespace fx::customers::catalogue_sql {
namespace {
constexpr std::string_view kWmi = "SELECT Id, MakeId, VehicleTypeId FROM Wmi WHERE Wmi = :w";
// A schema without a YearTo is still open: YearFrom 2018 and no end covers 2018 and later years.
// Both bounds are inclusive, and :y1 and :y2 receive the same year.
constexpr std::string_view kVinSchemas =
    "SELECT VinSchemaId FROM Wmi_VinSchema WHERE WmiId = :w AND YearFrom <= :y1 AND (YearTo IS NULL OR YearTo >= :y2)";
// Unordered, because decode compares weight and id itself.
constexpr std::string_view kPatterns = "SELECT Id, Keys, ElementId, AttributeId FROM Pattern WHERE VinSchemaId = :s";
constexpr std::string_view kWmiMakes = "SELECT MakeId FROM Wmi_Make WHERE WmiId = :w ORDER BY MakeId";
constexpr std::string_view kModelMakes = "SELECT MakeId FROM Make_Model WHERE ModelId = :m";
// The makes a shop meets every day come first, so that the picker opens on them rather than on the
// catalogue's twelve thousand makers in alphabetical order; a search lists them first among its
// matches too.
constexpr std::string_view kMakes =
    "SELECT Id, Name FROM Make WHERE Name LIKE :p ESCAPE '\\' "
    "ORDER BY CASE WHEN Name LIKE :prefix ESCAPE '\\' THEN 0 ELSE 1 END, "
    "CASE WHEN LOWER(Name) IN ('acura', 'audi', 'bmw', 'buick', 'cadillac', 'chevrolet', 'chrysler', 'dodge', 'ford', "
    "'gmc', 'honda', 'hyundai', 'infiniti', 'jeep', 'kia', 'lexus', 'lincoln', 'mazda', 'mercedes-benz', 'mini', "
    "'mitsubishi', 'nissan', 'porsche', 'ram', 'subaru', 'tesla', 'toyota', 'volkswagen', 'volvo') THEN 0 ELSE 1 END, "
    "Name COLLATE NOCASE, Id";
constexpr std::string_view kMake = "SELECT Id, Name FROM Make WHERE Id = :id";
// Ignores the case of ASCII letters; when several makes share a name, the lowest id is returned.
constexpr std::string_view kMakeNamed = "SELECT Id, Name FROM Make WHERE Name = :n COLLATE NOCASE ORDER BY Id LIMIT 1";
constexpr std::string_view kModels =
    "SELECT m.Id, m.Name FROM Make_Model mm JOIN Model m ON m.Id = mm.ModelId WHERE mm.MakeId = :make "
    "ORDER BY m.Name COLLATE NOCASE, m.Id";
// The left join keeps a model that has no make, with MakeId null, and the limit gives one row for
// a model listed under several makes.
constexpr std::string_view kModel =
    "SELECT m.Id, m.Name, mm.MakeId FROM Model m LEFT JOIN Make_Model mm ON mm.ModelId = m.Id WHERE m.Id = :id LIMIT 1";
}  // namespace

std::optional<db::Row> wmi(db::Conn& c, const std::string& code) { return c.queryOne(kWmi, {{"w", code}}); }

std::vector<db::Row> vinSchemas(db::Conn& c, std::int64_t wmiId, int year) {
  return c.query(kVinSchemas, {{"w", wmiId}, {"y1", year}, {"y2", year}});
}

void eachPattern(db::Conn& c, std::int64_t schemaId, const std::function<void(const db::Row&)>& fn) {
  c.each(kPatterns, {{"s", schemaId}}, fn);
}

// A table name cannot be a bound parameter, so it is joined into the statement. Pass fixed names
// from the code, as decode does, never text from a request.
std::optional<std::string> lookupName(db::Conn& c, std::string_view table, std::int64_t id) {
  const auto r = c.queryOne("SELECT Name FROM " + std::string(table) + " WHERE Id = :id", {{"id", id}});
  return r ? std::optional(r->text("Name")) : std::nullopt;
}

std::vector<db::Row> wmiMakes(db::Conn& c, std::int64_t wmiId) { return c.query(kWmiMakes, {{"w", wmiId}}); }

std::vector<db::Row> modelMakes(db::Conn& c, std::int64_t modelId) { return c.query(kModelMakes, {{"m", modelId}}); }

// For the search "hon", pattern is "%hon%" and decides what matches, while prefix is "hon%" and
// affects the order alone. Names that start with the text come first, then within each group the
// listed common makes, then the rest by name. Both arguments must already be escaped with a
// backslash.
void eachMake(db::Conn& c, const std::string& pattern, const std::string& prefix,
              const std::function<void(const db::Row&)>& fn) {
  c.each(kMakes, {{"p", pattern}, {"prefix", prefix}}, fn);
}

std::optional<db::Row> make(db::Conn& c, std::int64_t id) { return c.queryOne(kMake, {{"id", id}}); }

std::optional<db::Row> makeNamed(db::Conn& c, const std::string& name) { return c.queryOne(kMakeNamed, {{"n", name}}); }

void eachModel(db::Conn& c, std::int64_t makeId, const std::function<void(const db::Row&)>& fn) {
  c.each(kModels, {{"make", makeId}}, fn);
}

std::optional<db::Row> model(db::Conn& c, std::int64_t id) { return c.queryOne(kModel, {{"id", id}}); }

}  // namespace fx::customers::catalogue_sql
