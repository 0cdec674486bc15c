#pragma once
// Reading a VIN from a photo of a plate, a door sticker or a windshield: barcodes first (Code 39,
// Code 128, Data Matrix, QR), then text recognition, keeping only candidates of the VIN alphabet whose
// check digit holds where their region uses one.
//
// Pictures are read at no more than kScanSide pixels a side, on a few threads of their own with a
// deadline each (VinScanner): text recognition of a large picture full of text takes minutes and
// gigabytes, and must neither hold the request threads nor run unbounded.
#include "core/worker_pool.h"

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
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

// The longest side a picture is read at: larger ones are scaled down first. The interface sends
// pictures of 1024 pixels at most; a VIN across a quarter of this width is still some 25 pixels high,
// and recognition time grows with the area read.
inline constexpr int kScanSide = 2048;

using ScanClock = std::chrono::steady_clock;

// A scan stopped at its deadline.
struct ScanTimeout : std::runtime_error {
  ScanTimeout() : std::runtime_error("the scan passed its deadline") {}
};

// Nothing when no VIN could be read. Throws std::runtime_error when the picture cannot be decoded,
// ScanTimeout once the deadline has passed (text recognition stops there; decoding and the barcode
// search are bounded by the picture's size).
std::optional<ScannedVin> scanVin(std::string_view picture, const KnownMaker& known,
                                  ScanClock::time_point deadline = ScanClock::time_point::max());

// Scans on a small pool of their own. A scan that finds every scan thread busy and as many waiting
// is refused at once; a scan's deadline counts from its arrival, waiting included.
class VinScanner {
 public:
  // threads 0: half the processor cores, at least one. As many scans may wait as run.
  VinScanner(std::size_t threads, std::chrono::milliseconds deadline);
  // Waits for the scan's answer. Refusals are the API's: a picture that cannot be decoded (400,
  // ERR_IMAGE_INVALID), a full pool (503, ERR_SCAN_BUSY), the deadline passed (503, ERR_SCAN_TIMEOUT).
  std::optional<ScannedVin> scan(std::string_view picture, const KnownMaker& known);

 private:
  std::chrono::milliseconds deadline_;
  WorkerPool pool_;
};
// The best VIN in a text (barcode content or recognised text). Recognised text may hold one character
// too many or confusable letters (O, Q, I): those readings are tried too.
std::optional<ScannedVin> vinInText(std::string_view text, bool fromBarcode, const KnownMaker& known);

}  // namespace fx::customers
