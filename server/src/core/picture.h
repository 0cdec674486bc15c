#pragma once
// What a picture file holds, read from its bytes (never from its name or declared type).
#include <optional>
#include <string>
#include <string_view>

namespace fx {

struct PictureInfo {
  std::string extension;  // "jpg" or "png"
  int width = 0;
  int height = 0;
};

// A JPEG or PNG picture whose header can be read; nothing for anything else.
std::optional<PictureInfo> inspectPicture(std::string_view bytes);

}  // namespace fx
