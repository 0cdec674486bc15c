#pragma once
// The public vehicle catalogue (makes, models and VIN patterns of the US road-safety agency's
// tables), read from a reference file shipped with the server, and the VIN decoder over it.
#include "core/json.h"
#include "db/database.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace fx::customers {

// The specification sheet with every entry empty.
json::object emptySheet();
// Writes one entry of a sheet named by its specification code; false for an unknown code.
bool setSheetValue(json::object& sheet, std::string_view code, const std::string& value);

struct DecodedVin {
  std::string vin;
  int year = 0;
  std::optional<std::int64_t> makeId;
  std::string makeName;
  std::optional<std::int64_t> modelId;
  std::string modelName;
  json::object sheet;
};

// {id, name, make {id, name}} of a decoded VIN, as vehicles carry it (id null when only the make is
// known); null when not even the make is.
json::value modelJson(const DecodedVin& d);

class Catalogue {
 public:
  // A missing file leaves the catalogue empty (every VIN unknown, no makes).
  explicit Catalogue(const std::filesystem::path& file);
  ~Catalogue();
  bool available() const { return db_ != nullptr; }

  // Nothing for a VIN that is malformed, fails its check digit, or whose maker is unknown.
  std::optional<DecodedVin> decode(std::string_view vin) const;

  // Makes whose name contains `search`, by name, without the excluded ones, from `skip` on.
  json::array makes(const std::string& search, int take, int skip, const std::set<std::int64_t>& excluded) const;
  std::optional<json::object> make(std::int64_t id) const;
  std::optional<json::object> makeNamed(const std::string& name) const;
  json::array models(std::int64_t makeId) const;
  std::optional<json::object> model(std::int64_t id) const;

 private:
  std::unique_ptr<db::Database> db_;
};

// The catalogue of a file, opened once and shared by every server of the process (it is read-only).
// A relative path that does not exist from the working folder is looked up beside the program.
const Catalogue& catalogueAt(const std::filesystem::path& file);

}  // namespace fx::customers
