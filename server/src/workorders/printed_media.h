#pragma once
// A printed work order shows its media; the media module keeps them. It gives this module, once per
// server from its routes, the function that reads a work order's media for printing; without one the
// print has no media page.
#include "core/principal.h"

#include <functional>
#include <string>
#include <vector>

namespace fx::workorders {

struct PrintedMedia {
  std::string fileName;
  std::string picture;  // the bytes of a picture's thumbnail (JPEG); empty for other files
};

using PrintedMediaSource = std::function<std::vector<PrintedMedia>(const Principal&, const std::string& worksheetUuid)>;
void setPrintedMediaSource(PrintedMediaSource source);
std::vector<PrintedMedia> printedMedia(const Principal& p, const std::string& worksheetUuid);

}  // namespace fx::workorders
