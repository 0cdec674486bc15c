#pragma once
// Products in CSV: the export of a selection, and what an import row asks (the columns' fields, the
// mapping proposed from a header, one row read into a product change).
#include "catalogue/product_service.h"
#include "core/csv.h"
#include "core/json.h"
#include "db/database.h"

#include <optional>
#include <string>
#include <vector>

namespace fx::catalogue {

inline constexpr std::string_view kIgnoreField = "IGNORE_FIELD";

// The field of each column, IMPORT_FIELD_... or IGNORE_FIELD.
using Mapping = std::vector<std::string>;

// The CSV of the given products (of the workspace), in name order, with a header the import maps
// back by itself; UTF-8 with a byte-order mark, so spreadsheets read accents.
std::string exportProducts(db::Database& db, std::int64_t accountId, const std::vector<std::int64_t>& ids);

// The field each header names (English or French captions, or the field's own code), each field once.
Mapping proposeMapping(const std::vector<std::string>& header);
// The mapping sent as JSON text: {"CSV column": "IMPORT_FIELD_..."} (or a list of {column, field});
// columns it does not name are ignored. Refused when it names an unknown field.
Mapping readMapping(const std::string& jsonText, const std::vector<std::string>& header);

struct ImportRow {
  std::size_t row = 0;
  std::optional<std::string> code, name, barcode, manufacturerCode, category, manufacturer;
  std::optional<Money> quantity, sell, cost, markupPercent, markupAmount, minQuantity, maxQuantity;
  std::optional<bool> tracked;
  std::vector<std::string> errors;  // codes; the row is refused when there is one
};

// A record read with the mapping; the header's width tells extra cells apart.
ImportRow readImportRow(const csv::Record& record, const Mapping& mapping, std::size_t headerWidth);
// The product a row updates: the one with its code (any case); for a row without code, the one with
// its barcode; for a row with neither, the only one with its name.
std::optional<std::int64_t> matchProduct(db::Conn& c, std::int64_t accountId, const ImportRow& row);
// Creates or updates (`existing`) the product of a row, on the caller's connection; answers its id.
// Refusals are ApiErrors, as from the API.
std::int64_t applyImportRow(db::Conn& c, std::int64_t accountId, std::optional<std::int64_t> userId,
                            std::optional<std::int64_t> existing, const ImportRow& row);

}  // namespace fx::catalogue
