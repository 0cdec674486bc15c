#include "customers/vin_scan.h"

#include "customers/vin.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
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

Grey toGrey(PIX* pix) {
  PixPtr grey(pixConvertTo8(pix, 0));
  if (!grey) throw std::runtime_error("the picture could not be converted");
  Grey g{static_cast<int>(pixGetWidth(grey.get())), static_cast<int>(pixGetHeight(grey.get())), {}};
  g.bytes.resize(static_cast<std::size_t>(g.width) * g.height);
  const l_uint32* data = pixGetData(grey.get());
  const int wpl = pixGetWpl(grey.get());
  for (int y = 0; y < g.height; ++y) {
    const l_uint32* line = data + static_cast<std::ptrdiff_t>(y) * wpl;
    for (int x = 0; x < g.width; ++x) g.bytes[static_cast<std::size_t>(y) * g.width + x] = GET_DATA_BYTE(line, x);
  }
  return g;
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

std::optional<ScannedVin> readText(PIX* pix, const KnownMaker& known) {
  tesseract::TessBaseAPI api;
  if (api.Init(tessdata().c_str(), "eng", tesseract::OEM_LSTM_ONLY) != 0) throw std::runtime_error("text recognition is unavailable");
  // The VIN alphabet only: a reading of I, O or Q comes out as the digit it stands for.
  api.SetVariable("tessedit_char_whitelist", "ABCDEFGHJKLMNPRSTUVWXYZ0123456789");
  api.SetVariable("debug_file", "/dev/null");
  api.SetPageSegMode(tesseract::PSM_AUTO);
  api.SetImage(pix);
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

std::optional<ScannedVin> scanVin(std::string_view picture, const KnownMaker& known) {
  PixPtr pix(pixReadMem(reinterpret_cast<const l_uint8*>(picture.data()), picture.size()));
  if (!pix) throw std::runtime_error("the picture could not be read");
  if (auto found = readBarcodes(toGrey(pix.get()))) return found;
  return readText(pix.get(), known);
}

}  // namespace fx::customers
