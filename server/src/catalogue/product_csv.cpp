/*
 * Writes products out as CSV and brings CSV rows back in as new or changed products. kColumns
 * drives both directions: it gives the export its header and order, and the import its field codes
 * and accepted header names. On import a Mapping, proposed from the header or read from the
 * client, assigns a field to each column; readImportRow turns a record into typed values plus a
 * list of error codes, matchProduct looks for the product it means, and applyImportRow merges the
 * values into that product or a new one and saves it.
 */
#include "catalogue/product_csv.h"

#include "catalogue/labels.h"
#include "catalogue/stock.h"
#include "catalogue/product_repository.h"
#include "core/error.h"
#include "core/text.h"
#include "core/validation.h"

#include <array>
#include <set>

namespace fx::catalogue {
namespace {

// One CSV column. An empty field marks a column that is exported but cannot be an import target.
// Unused alias slots are empty and have to be skipped when matching.
struct Column {
  std::string_view field;
  std::string_view header;                  // as exported
  std::array<std::string_view, 8> aliases;  // lower case; the field's own code also matches
};

// Export order; the description is exported for reading but never imported.
constexpr Column kColumns[] = {
    {"IMPORT_FIELD_PRODUCT_CODE", "Code", {"code", "product code", "code produit", "sku", "#", "part number", "numéro"}},
    {"IMPORT_FIELD_PRODUCT_NAME", "Name", {"name", "product name", "nom", "nom du produit", "product", "produit"}},
    {"", "Description", {}},
    {"IMPORT_FIELD_QUANTITY", "Quantity", {"quantity", "qty", "quantité", "quantite", "stock", "qté", "qte"}},
    {"IMPORT_FIELD_SELL_PRICE", "Sell price", {"sell price", "price", "selling price", "prix de vente", "prix", "rate"}},
    {"IMPORT_FIELD_COST", "Cost", {"cost", "unit cost", "cost per unit", "coût unitaire", "cout unitaire", "coût", "cout"}},
    {"IMPORT_FIELD_MARKUP_PERCENT", "Markup %", {"markup %", "markup percent", "markup", "marge %", "marge"}},
    {"IMPORT_FIELD_MARKUP_AMOUNT", "Markup amount", {"markup amount", "montant de la marge"}},
    {"IMPORT_FIELD_TRACKED", "Tracked", {"tracked", "inventory tracking", "suivi d'inventaire", "suivi"}},
    {"IMPORT_FIELD_MIN_QUANTITY", "Min quantity", {"min quantity", "min. threshold", "minimum", "seuil minimum", "min"}},
    {"IMPORT_FIELD_MAX_QUANTITY", "Max quantity", {"max quantity", "max. threshold", "maximum", "seuil maximum", "max"}},
    {"IMPORT_FIELD_CATEGORY", "Category", {"category", "catégorie", "categorie"}},
    {"IMPORT_FIELD_MANUFACTURER", "Manufacturer", {"manufacturer", "manufacturier", "fabricant", "brand", "marque"}},
    {"IMPORT_FIELD_MANUFACTURER_CODE", "Manufacturer code",
     {"manufacturer code", "mfr. part #", "code manufacturier", "mfr part", "manufacturer part number"}},
    {"IMPORT_FIELD_BARCODE", "Barcode", {"barcode", "upc", "code à barres (cup)", "code à barres", "cup", "ean"}},
};

// Guards readMapping against field codes from the client that readImportRow has no branch for.
bool knownField(std::string_view f) {
  if (f == kIgnoreField) return true;
  for (const auto& c : kColumns)
    if (!c.field.empty() && c.field == f) return true;
  return false;
}

// Accepts English and French words as well as single marks, whatever their case: " Oui " and "x"
// are true, "faux" and "0" are false. Any other text gives nothing, so the caller can report it
// instead of taking it for false.
std::optional<bool> readFlag(std::string_view cell) {
  const auto v = lower(trim(cell));
  for (const char* yes : {"true", "yes", "oui", "vrai", "1", "x", "y", "o"})
    if (v == yes) return true;
  for (const char* no : {"false", "no", "non", "faux", "0", "n"})
    if (v == no) return false;
  return std::nullopt;
}

std::string cellOf(const db::Row& r, std::string_view column) {
  const auto v = moneyColumn(r, column);
  return v ? v->text() : std::string();
}

// The stored values serve as the starting point of an update, so columns missing from the CSV keep
// what the product already has, the description included.
ProductFields fieldsOf(const db::Row& r) {
  ProductFields f;
  f.name = r.text("name");
  f.description = r.text("description");
  f.code = r.optText("code");
  f.barcode = r.optText("barcode");
  f.manufacturerCode = r.optText("manufacturer_code");
  f.categoryId = r.optInteger("category_id");
  f.manufacturerId = r.optInteger("manufacturer_id");
  f.tracked = r.flag("tracked");
  f.minQuantity = moneyColumn(r, "min_quantity");
  f.maxQuantity = moneyColumn(r, "max_quantity");
  return f;
}

// The price columns come from a product row under their own price_ names. A NULL price_id means
// the product has no price, and the remaining columns are then not read.
std::optional<Price> priceOf(const db::Row& r) {
  if (r.isNull("price_id")) return std::nullopt;
  Price p;
  p.id = r.integer("price_id");
  p.valuePerUnit = Money::fromUnits(r.integer("price_value"));
  p.rateType = r.text("price_rate_type");
  p.priceType = r.text("price_type");
  p.costPerUnit = moneyColumn(r, "price_cost");
  p.markupPercent = moneyColumn(r, "price_markup_percent");
  p.markupAmount = moneyColumn(r, "price_markup_amount");
  return p;
}

}  // namespace

std::string exportProducts(db::Database& db, std::int64_t accountId, const std::vector<std::int64_t>& ids) {
  auto c = db.lease();
  // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding of accented
  // text.
  std::string out = "\xEF\xBB\xBF";
  std::vector<std::string> cells;
  for (const auto& col : kColumns) cells.emplace_back(col.header);
  csv::appendRecord(out, cells);
  product_sql::eachOf(c, accountId, ids, [&](const db::Row& r) {
    const bool priced = !r.isNull("price_id");
    // The cells must follow the order of kColumns exactly, since the header is built from that
    // table and nothing ties the two together; a new column has to be added in both places.
    cells = {csv::writeText(r.optText("code").value_or("")),
             csv::writeText(r.text("name")),
             csv::writeText(r.text("description")),
             cellOf(r, "quantity"),
             priced ? cellOf(r, "price_value") : "",
             priced ? cellOf(r, "price_cost") : "",
             priced ? cellOf(r, "price_markup_percent") : "",
             priced ? cellOf(r, "price_markup_amount") : "",
             r.flag("tracked") ? "true" : "false",
             cellOf(r, "min_quantity"),
             cellOf(r, "max_quantity"),
             csv::writeText(r.optText("category_name").value_or("")),
             csv::writeText(r.optText("manufacturer_name").value_or("")),
             csv::writeText(r.optText("manufacturer_code").value_or("")),
             csv::writeText(r.optText("barcode").value_or(""))};
    csv::appendRecord(out, cells);
  });
  return out;
}

// Goes through the header from left to right and gives each field to the first column that matches
// it. With "Sell price" and then "Price", the first takes the sell price and the second is
// ignored. The headers written by exportProducts all find their own field again, except the
// description. The result has one entry for each header cell, in the same order.
Mapping proposeMapping(const std::vector<std::string>& header) {
  Mapping out;
  // The views point into kColumns, which lives as long as the program, so they stay valid here.
  std::set<std::string_view> taken;
  for (const auto& h : header) {
    const auto name = lower(trim(h));
    std::string_view found = kIgnoreField;
    for (const auto& col : kColumns) {
      // A taken field is passed over rather than ending the search, so a later column may still
      // match another entry.
      if (col.field.empty() || taken.contains(col.field)) continue;
      bool match = lower(col.field) == name;
      for (auto a : col.aliases) match = match || (!a.empty() && a == name);
      if (match) {
        found = col.field;
        break;
      }
    }
    if (found != kIgnoreField) taken.insert(found);
    out.emplace_back(found);
  }
  return out;
}

// Takes two shapes: an object from column name to field code, or an array of objects naming the
// pair as column and field or as csvColumn and systemField. Both are first brought into one list
// of pairs, so the checks below exist once. Anything else is refused.
Mapping readMapping(const std::string& jsonText, const std::vector<std::string>& header) {
  const auto v = parseOr(jsonText, nullptr);
  std::vector<std::pair<std::string, std::string>> pairs;  // column -> field
  if (v.is_object()) {
    for (const auto& [k, f] : v.as_object())
      if (f.is_string()) pairs.emplace_back(std::string(k), std::string(f.as_string()));
  } else if (v.is_array()) {
    for (const auto& item : v.as_array()) {
      if (!item.is_object()) continue;
      const auto& o = item.as_object();
      auto column = textOf(o, "column");
      if (column.empty()) column = textOf(o, "csvColumn");
      auto field = textOf(o, "field");
      if (field.empty()) field = textOf(o, "systemField");
      pairs.emplace_back(column, field);
    }
  } else {
    invalid("mapping", "ERR_MAPPING_INVALID");
  }
  // Columns the client does not mention stay ignored, and the result always has the width of the
  // header.
  Mapping out(header.size(), std::string(kIgnoreField));
  for (const auto& [column, field] : pairs) {
    if (!knownField(field)) invalid("mapping", "ERR_MAPPING_INVALID");
    // The first header cell with that name is taken, so of two equal headers only the first can be
    // mapped. A name that is not in the header has no effect, and a later pair for the same column
    // replaces the earlier one.
    for (std::size_t i = 0; i < header.size(); ++i)
      if (header[i] == column || trim(header[i]) == trim(column)) {
        out[i] = field;
        break;
      }
  }
  return out;
}

// Problems are collected in row.errors instead of thrown, so one pass over a record can report
// several of them. A value that was not given stays empty, which applyImportRow reads as leaving
// the product's value alone.
ImportRow readImportRow(const csv::Record& record, const Mapping& mapping, std::size_t headerWidth) {
  ImportRow row;
  row.row = record.row;
  if (record.unterminated) row.errors.emplace_back("ERR_CSV_UNTERMINATED_QUOTE");
  // Blank cells beyond the header are tolerated, such as those left by trailing separators; the
  // first one with text adds the error, once per row.
  for (std::size_t i = headerWidth; i < record.fields.size(); ++i)
    if (!trim(record.fields[i]).empty()) {
      row.errors.emplace_back("ERR_CSV_TOO_MANY_COLUMNS");
      break;
    }
  // A record shorter than the header is accepted, and its missing cells count as not given.
  for (std::size_t i = 0; i < mapping.size() && i < record.fields.size(); ++i) {
    const auto& field = mapping[i];
    const auto cell = trim(record.fields[i]);
    // An empty cell is skipped, so an import cannot clear a field by leaving it blank.
    if (cell.empty() || field == kIgnoreField) continue;
    // The rest of the field code goes into the error: IMPORT_FIELD_QUANTITY with a bad number
    // gives ERR_QUANTITY_INVALID_TYPE_NUMBER. A code shorter than the prefix would make substr
    // throw, so codes must come from kColumns.
    const auto suffix = field.substr(std::string_view("IMPORT_FIELD_").size());
    // The limit is applied to the text after csv::readText and counted with utf8Length, not in
    // bytes. Text that is too long leaves the target empty.
    auto text = [&](std::optional<std::string>& to, std::size_t max) {
      auto t = csv::readText(cell);
      if (utf8Length(t) > max) row.errors.push_back("ERR_" + suffix + "_MAX_LENGTH");
      else to = std::move(t);
    };
    // The limit applies in both directions, as a quantity may be negative at this point; prices
    // and markups are only required to be numbers.
    auto amount = [&](std::optional<Money>& to, bool quantity) {
      to = csv::number(cell);
      if (!to) row.errors.push_back("ERR_" + suffix + "_INVALID_TYPE_NUMBER");
      else if (quantity && (*to > kMaxQuantity || *to < -kMaxQuantity)) row.errors.push_back("ERR_" + suffix + "_MAX_VALUE");
    };
    if (field == "IMPORT_FIELD_PRODUCT_CODE") text(row.code, 64);
    else if (field == "IMPORT_FIELD_PRODUCT_NAME") text(row.name, 255);
    else if (field == "IMPORT_FIELD_BARCODE") text(row.barcode, 64);
    else if (field == "IMPORT_FIELD_MANUFACTURER_CODE") text(row.manufacturerCode, 64);
    else if (field == "IMPORT_FIELD_CATEGORY") text(row.category, 100);
    else if (field == "IMPORT_FIELD_MANUFACTURER") text(row.manufacturer, 100);
    else if (field == "IMPORT_FIELD_QUANTITY") amount(row.quantity, true);
    else if (field == "IMPORT_FIELD_MIN_QUANTITY") amount(row.minQuantity, true);
    else if (field == "IMPORT_FIELD_MAX_QUANTITY") amount(row.maxQuantity, true);
    else if (field == "IMPORT_FIELD_SELL_PRICE") amount(row.sell, false);
    else if (field == "IMPORT_FIELD_COST") amount(row.cost, false);
    else if (field == "IMPORT_FIELD_MARKUP_PERCENT") amount(row.markupPercent, false);
    else if (field == "IMPORT_FIELD_MARKUP_AMOUNT") amount(row.markupAmount, false);
    else if (field == "IMPORT_FIELD_TRACKED") {
      row.tracked = readFlag(cell);
      if (!row.tracked) row.errors.emplace_back("ERR_TRACKED_INVALID_TYPE_BOOLEAN");
    }
  }
  // Thresholds, unlike the quantity itself, may not be negative. Checked after the loop, once both
  // have their final value.
  for (auto* t : {&row.minQuantity, &row.maxQuantity})
    if (*t && t->value().negative()) row.errors.push_back(t == &row.minQuantity ? "ERR_MIN_QUANTITY_MIN_VALUE" : "ERR_MAX_QUANTITY_MIN_VALUE");
  return row;
}

// The first identifier present decides alone: a code that finds nothing does not fall back to the
// barcode or the name. Without any of the three there is no match.
std::optional<std::int64_t> matchProduct(db::Conn& c, std::int64_t accountId, const ImportRow& row) {
  if (row.code) return product_sql::byCode(c, accountId, *row.code);
  if (row.barcode) return product_sql::byBarcode(c, accountId, *row.barcode);
  if (row.name) return product_sql::byUniqueName(c, accountId, *row.name);
  return std::nullopt;
}

// With an existing id the stored product is loaded and the row's values are laid over it; without
// one a new product is built, for which a name is required.
std::int64_t applyImportRow(db::Conn& c, std::int64_t accountId, std::optional<std::int64_t> userId,
                            std::optional<std::int64_t> existing, const ImportRow& row) {
  ProductInput in;
  std::optional<Price> price;
  if (existing) {
    // Read again here, because the id was found earlier and the product may be gone by now.
    const auto current = product_sql::byId(c, accountId, *existing);
    if (!current) notFound("ERR_PRODUCT_NOT_FOUND");
    in.fields = fieldsOf(*current);
    price = priceOf(*current);
  } else if (!row.name) {
    invalid("name", "ERR_NAME_REQUIRED");
  }
  auto& f = in.fields;
  if (row.name) f.name = *row.name;
  if (row.code) f.code = row.code;
  if (row.barcode) f.barcode = row.barcode;
  if (row.manufacturerCode) f.manufacturerCode = row.manufacturerCode;
  if (row.tracked) f.tracked = *row.tracked;
  if (row.minQuantity) f.minQuantity = row.minQuantity;
  if (row.maxQuantity) f.maxQuantity = row.maxQuantity;
  // The file holds names while the product stores ids, so category and manufacturer are resolved
  // within the account first.
  if (row.category) f.categoryId = categoryNamed(c, accountId, *row.category);
  if (row.manufacturer) f.manufacturerId = manufacturerNamed(c, accountId, *row.manufacturer);

  if (row.sell || row.cost || row.markupPercent || row.markupAmount) {
    // Starting from the stored price keeps its id and types when the row brings only some of the
    // figures.
    Price p = price.value_or(Price{});
    if (row.cost) p.costPerUnit = row.cost;
    if (row.markupPercent) p.markupPercent = row.markupPercent;
    if (row.markupAmount) p.markupAmount = row.markupAmount;
    if (row.sell) p.valuePerUnit = *row.sell;
    // As in the price editor: a new cost moves the sell price by the markup when there is one, and a
    // new sell price moves the markup.
    if (row.cost && !row.sell && p.markupPercent) p.valuePerUnit = Money();
    if ((row.sell || row.cost) && !row.markupPercent) p.markupPercent.reset();
    // A zero cost or markup counts as none, so a 0 in the file removes the figure.
    for (auto* m : {&p.costPerUnit, &p.markupPercent, &p.markupAmount})
      if (*m && m->value().isZero()) m->reset();
    if (!row.markupAmount) p.markupAmount.reset();  // derived again from the new figures
    in.priceGiven = true;
    in.price = derived(p);
  }
  if (row.quantity) {
    // The quantity and its reason are set together and only when the row has one, so other imports
    // ask for no stock adjustment here.
    in.quantity = row.quantity;
    in.adjustmentReason = "CSV import";
  }
  return saveProduct(c, accountId, userId, existing, in);
}

}  // namespace fx::catalogue
