/*
 * Holds one process-wide function that reads a work order's media. The mutex guards its
 * replacement and copying, but the copy is called unlocked so a slow read does not block others.
 */
#include "workorders/printed_media.h"

#include <mutex>

namespace fx::workorders {
namespace {
std::mutex mutex;
PrintedMediaSource& source() {
  static PrintedMediaSource s;
  return s;
}
}  // namespace

void setPrintedMediaSource(PrintedMediaSource s) {
  std::lock_guard lock(mutex);
  source() = std::move(s);
}

std::vector<PrintedMedia> printedMedia(const Principal& p, const std::string& worksheetUuid) {
  PrintedMediaSource s;
  {
    std::lock_guard lock(mutex);
    s = source();
  }
  return s ? s(p, worksheetUuid) : std::vector<PrintedMedia>{};
}

}  // namespace fx::workorders
