/*
 * Turns a stored picture file into small JPEG bytes, or says why it can't. The first call starts
 * libvips; then the picture's header is opened to check its size, the file is opened a second time
 * to be shrunk, transparency is flattened and the result is encoded in memory. A libvips failure
 * after start-up is logged with the library's own text and answered as unreadable, not thrown.
 */
#include "media/thumbnail.h"

#include <spdlog/spdlog.h>
#include <vips/vips.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace fx::media {
namespace {

void startVips() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A throw here leaves the once flag unset, so the next picture tries to start the library
    // again.
    if (VIPS_INIT("ferrovex-server") != 0) throw std::runtime_error("libvips could not start");
    vips_block_untrusted_set(TRUE);  // only the loaders meant for files from outside
    vips_concurrency_set(1);         // one request, one thread: the server's workers run the others
    vips_cache_set_max(0);           // every upload is a new file: nothing to gain from a cache
    // Its warnings about damaged files go to the server's log, not to the standard error.
    g_log_set_handler("VIPS", static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO),
                      [](const gchar*, GLogLevelFlags, const gchar* message, gpointer) { spdlog::debug("libvips: {}", message); },
                      nullptr);
  });
}

struct Unref {
  void operator()(void* object) const {
    if (object) g_object_unref(object);
  }
};
using Image = std::unique_ptr<VipsImage, Unref>;

std::string lastError() {
  // The buffer gathers messages until it is cleared; left full, the next failure would log this
  // one's text too.
  std::string e = vips_error_buffer();
  vips_error_clear();
  while (!e.empty() && e.back() == '\n') e.pop_back();
  return e;
}

}  // namespace

std::variant<std::string, PictureProblem> makeThumbnail(const std::filesystem::path& picture) {
  startVips();
  const auto path = picture.string();
  {
    Image header(vips_image_new_from_file(path.c_str(), "access", VIPS_ACCESS_SEQUENTIAL, nullptr));
    if (!header) {
      spdlog::info("picture not readable: {}", lastError());
      return PictureProblem::unreadable;
    }
    // Widened before multiplying: 65,536 by 65,536 would overflow an int.
    if (static_cast<long long>(vips_image_get_width(header.get())) * vips_image_get_height(header.get()) > kMaxPicturePixels)
      return PictureProblem::tooManyPixels;
  }
  VipsImage* out = nullptr;
  // VIPS_SIZE_DOWN only shrinks: 4000 by 3000 becomes 400 by 300, while 200 by 100 keeps its size.
  if (vips_thumbnail(path.c_str(), &out, kThumbnailBox, "height", kThumbnailBox, "size", VIPS_SIZE_DOWN, nullptr) != 0) {
    spdlog::info("picture not readable: {}", lastError());
    return PictureProblem::unreadable;
  }
  Image thumb(out);
  if (vips_image_hasalpha(thumb.get())) {
    // One value for each band except alpha: an RGBA picture gets three.
    const std::vector<double> white(static_cast<std::size_t>(vips_image_get_bands(thumb.get()) - 1), 255.0);
    VipsArrayDouble* background = vips_array_double_new(white.data(), static_cast<int>(white.size()));
    VipsImage* flat = nullptr;
    const int failed = vips_flatten(thumb.get(), &flat, "background", background, nullptr);
    vips_area_unref(VIPS_AREA(background));
    if (failed != 0) {
      spdlog::info("picture not readable: {}", lastError());
      return PictureProblem::unreadable;
    }
    // Drops this function's reference to the unflattened image; the flat one holds what it still
    // needs of it.
    thumb.reset(flat);
  }
  void* buffer = nullptr;
  std::size_t length = 0;
  if (vips_jpegsave_buffer(thumb.get(), &buffer, &length, "Q", 80, "strip", TRUE, nullptr) != 0) {
    spdlog::info("picture not readable: {}", lastError());
    return PictureProblem::unreadable;
  }
  std::string jpeg(static_cast<const char*>(buffer), length);
  g_free(buffer);
  return jpeg;
}

}  // namespace fx::media
