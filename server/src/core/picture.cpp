/*
 * Recognises a JPEG or PNG by its leading bytes, then has Leptonica read the header for the width
 * and height.
 */
#include "core/picture.h"

#include <leptonica/allheaders.h>

namespace fx {

std::optional<PictureInfo> inspectPicture(std::string_view b) {
  const bool jpeg = b.size() > 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
                    static_cast<unsigned char>(b[2]) == 0xFF;
  // The size tests come first so that a short input is not read past its end. The signature, not
  // Leptonica's format value, decides the extension.
  const bool png = b.size() > 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
  if (!jpeg && !png) return std::nullopt;
  l_int32 format = 0, w = 0, h = 0, bps = 0, spp = 0, iscmap = 0;
  if (pixReadHeaderMem(reinterpret_cast<const l_uint8*>(b.data()), b.size(), &format, &w, &h, &bps, &spp, &iscmap) != 0 ||
      w <= 0 || h <= 0)
    return std::nullopt;
  return PictureInfo{jpeg ? "jpg" : "png", w, h};
}

}  // namespace fx
