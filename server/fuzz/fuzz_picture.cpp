// Uploaded pictures and what text recognition reads from them. The first byte picks the reader: even,
// the picture header check every upload goes through; odd, the search for a VIN in recognised text.
// A header read must give a positive size; a VIN found must be 17 characters of the VIN alphabet.
#include "core/picture.h"
#include "customers/vin.h"
#include "customers/vin_scan.h"
#include "fuzz_support.h"

#include <algorithm>
#include <cstdint>

using namespace fx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    if (const auto info = inspectPicture(rest))
      fuzz::check(info->width > 0 && info->height > 0 && (info->extension == "jpg" || info->extension == "png"),
                  "picture header read with an impossible size or type");
    return 0;
  }
  const auto known = [](const std::string& vin) { return vin.starts_with("WBA"); };
  if (const auto found = customers::vinInText(rest, data[0] & 2, known)) {
    fuzz::check(found->vin.size() == 17 && std::all_of(found->vin.begin(), found->vin.end(), customers::vin::inAlphabet),
                "a VIN outside the alphabet: " + found->vin);
  }
  return 0;
}
