#pragma once
// Reading a VIN from a photo of a plate, a door sticker or a windshield: barcodes first (Code 39,
// Code 128, Data Matrix, QR), then text recognition, keeping only candidates of the VIN alphabet whose
// check digit holds where their region uses one.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fx::customers {

struct ScannedVin {
  std::string vin;
  std::string confidence;  // "high" (barcode), "medium" (text, check digit held), "low" (text, unchecked)
};

// Tells whether a VIN's maker is known (its region may use no check digit, so the maker is what
// tells a VIN from any 17 characters).
using KnownMaker = std::function<bool(const std::string& vin)>;

// Nothing when no VIN could be read. Throws std::runtime_error when the picture cannot be decoded.
std::optional<ScannedVin> scanVin(std::string_view picture, const KnownMaker& known);
// The best VIN in a text (barcode content or recognised text). Recognised text may hold one character
// too many or confusable letters (O, Q, I): those readings are tried too.
std::optional<ScannedVin> vinInText(std::string_view text, bool fromBarcode, const KnownMaker& known);

}  // namespace fx::customers
