#include "customers/vin_scan.h"

#include "core/error.h"
#include "customers/vin.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fx::customers {
namespace {

struct PixDeleter {
  void operator()(PIX* p) const { pixDestroy(&p); }
};
using PixPtr = std::unique_ptr<PIX, PixDeleter>;

// An 8-bit grey copy of the picture, as rows of bytes.
struct Grey {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bytes;
};

Grey toGrey(PIX* grey) {
  Grey g{static_cast<int>(pixGetWidth(grey)), static_cast<int>(pixGetHeight(grey)), {}};
  g.bytes.resize(static_cast<std::size_t>(g.width) * g.height);
  const l_uint32* data = pixGetData(grey);
  const int wpl = pixGetWpl(grey);
  for (int y = 0; y < g.height; ++y) {
    const l_uint32* line = data + static_cast<std::ptrdiff_t>(y) * wpl;
    for (int x = 0; x < g.width; ++x) g.bytes[static_cast<std::size_t>(y) * g.width + x] = GET_DATA_BYTE(line, x);
  }
  return g;
}

// The picture in 8-bit grey, its longest side at most kScanSide. A JPEG is decoded straight at a half,
// a quarter or an eighth of its size where that is still large enough; anything else is scaled after
// decoding.
PixPtr decodeForScan(std::string_view picture) {
  const auto* data = reinterpret_cast<const l_uint8*>(picture.data());
  l_int32 format = 0, w = 0, h = 0, bps = 0, spp = 0, cmap = 0;
  if (pixReadHeaderMem(data, picture.size(), &format, &w, &h, &bps, &spp, &cmap) != 0 || w <= 0 || h <= 0)
    throw std::runtime_error("the picture could not be read");
  PixPtr pix;
  if (format == IFF_JFIF_JPEG) {
    int reduction = 1;
    while (reduction < 8 && std::max(w, h) / (reduction * 2) >= kScanSide) reduction *= 2;
    l_int32 warnings = 0;
    pix.reset(pixReadMemJpeg(data, picture.size(), 0, reduction, &warnings, 0));
  } else {
    pix.reset(pixReadMem(data, picture.size()));
  }
  if (!pix) throw std::runtime_error("the picture could not be read");
  PixPtr grey(pixConvertTo8(pix.get(), 0));
  if (!grey) throw std::runtime_error("the picture could not be converted");
  pix.reset();
  const int side = std::max(pixGetWidth(grey.get()), pixGetHeight(grey.get()));
  if (side <= kScanSide) return grey;
  const auto factor = static_cast<float>(kScanSide) / static_cast<float>(side);
  PixPtr scaled(pixScale(grey.get(), factor, factor));
  if (!scaled) throw std::runtime_error("the picture could not be scaled");
  return scaled;
}

// Characters a reader confuses with letters the VIN alphabet excludes.
char repair(char c) {
  switch (c) {
    case 'O': return '0';
    case 'Q': return '0';
    case 'I': return '1';
    default: return c;
  }
}

std::optional<ScannedVin> readBarcodes(const Grey& g) {
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::DataMatrix |
                   ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  const ZXing::ImageView view(g.bytes.data(), g.width, g.height, ZXing::ImageFormat::Lum);
  for (const auto& r : ZXing::ReadBarcodes(view, hints))
    if (auto found = vinInText(r.text(), true, {})) return found;
  return std::nullopt;
}

std::string tessdata() {
  for (const char* dir : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
                          "/usr/share/tessdata"})
    if (std::filesystem::exists(std::filesystem::path(dir) / "eng.traineddata")) return dir;
  return {};
}

std::optional<ScannedVin> readText(PIX* pix, const KnownMaker& known, ScanClock::time_point deadline) {
  tesseract::TessBaseAPI api;
  if (api.Init(tessdata().c_str(), "eng", tesseract::OEM_LSTM_ONLY) != 0) throw std::runtime_error("text recognition is unavailable");
  // The VIN alphabet only: a reading of I, O or Q comes out as the digit it stands for.
  api.SetVariable("tessedit_char_whitelist", "ABCDEFGHJKLMNPRSTUVWXYZ0123456789");
  api.SetVariable("debug_file", "/dev/null");
  api.SetPageSegMode(tesseract::PSM_AUTO);
  api.SetImage(pix);
  // Recognition checks the deadline word by word. The page layout found before it cannot be stopped:
  // the picture's size bounds it (a few seconds for a side of kScanSide full of text).
  tesseract::ETEXT_DESC monitor;
  monitor.end_time = deadline;
  if (api.Recognize(&monitor) != 0) {
    if (ScanClock::now() >= deadline) throw ScanTimeout();
    throw std::runtime_error("text recognition failed");
  }
  std::unique_ptr<char[]> text(api.GetUTF8Text());
  api.End();
  return text ? vinInText(text.get(), false, known) : std::nullopt;
}

}  // namespace

std::optional<ScannedVin> vinInText(std::string_view text, bool fromBarcode, const KnownMaker& known) {
  // Runs of letters and digits. Every 17-character window of a run is a candidate (barcodes often put
  // an "I" for imported vehicles in front); recognised text may also hold one stray character.
  std::vector<std::string> runs;
  std::string run;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))) : ' ';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      run.push_back(fromBarcode ? c : repair(c));
    } else {
      if (run.size() >= 17) runs.push_back(run);
      run.clear();
    }
  }
  std::optional<ScannedVin> unchecked;
  auto consider = [&](const std::string& candidate) -> std::optional<ScannedVin> {
    const auto n = vin::normalise(candidate);
    if (!n || !vin::valid(*n)) return std::nullopt;
    // A check digit that holds (mandatory in North America, often present elsewhere) is strong.
    if ((*n)[8] == vin::checkDigit(*n)) return ScannedVin{*n, fromBarcode ? "high" : "medium"};
    if (!unchecked && (fromBarcode || (known && known(*n)))) unchecked = ScannedVin{*n, fromBarcode ? "high" : "low"};
    return std::nullopt;
  };
  for (const auto& r : runs) {
    for (std::size_t i = 0; i + 17 <= r.size(); ++i)
      if (auto found = consider(r.substr(i, 17))) return found;
    if (fromBarcode || r.size() != 18) continue;
    for (std::size_t drop = 0; drop < r.size(); ++drop)
      if (auto found = consider(r.substr(0, drop) + r.substr(drop + 1))) return found;
  }
  return unchecked;
}

std::optional<ScannedVin> scanVin(std::string_view picture, const KnownMaker& known, ScanClock::time_point deadline) {
  if (ScanClock::now() >= deadline) throw ScanTimeout();  // it waited its whole time for a thread
  const auto grey = decodeForScan(picture);
  if (auto found = readBarcodes(toGrey(grey.get()))) return found;
  if (ScanClock::now() >= deadline) throw ScanTimeout();
  return readText(grey.get(), known, deadline);
}

namespace {
std::size_t scanThreads(std::size_t asked) { return asked ? asked : std::max(1u, std::thread::hardware_concurrency() / 2); }
}  // namespace

VinScanner::VinScanner(std::size_t threads, std::chrono::milliseconds deadline)
    : deadline_(deadline), pool_(scanThreads(threads), scanThreads(threads)) {}

std::optional<ScannedVin> VinScanner::scan(std::string_view picture, const KnownMaker& known) {
  const auto deadline = ScanClock::now() + deadline_;
  // Shared with the job: the scan thread may still be leaving the task when the answer is taken here.
  auto task = std::make_shared<std::packaged_task<std::optional<ScannedVin>()>>(
      [picture, &known, deadline] { return scanVin(picture, known, deadline); });
  auto answer = task->get_future();
  if (!pool_.tryPost([task] { (*task)(); })) throw ApiError(ErrorType::NETWORK_ERROR, "ERR_SCAN_BUSY");
  try {
    return answer.get();
  } catch (const ScanTimeout&) {
    throw ApiError(ErrorType::NETWORK_ERROR, "ERR_SCAN_TIMEOUT");
  } catch (const std::runtime_error&) {
    invalid("image", "ERR_IMAGE_INVALID");
  }
}

}  // namespace fx::customers
