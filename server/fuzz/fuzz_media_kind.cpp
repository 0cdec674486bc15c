// What an uploaded work-order file is, read from its first bytes. A kind found must be one the server
// stores and serves as such: a known media type, a limit, and the content type its extension serves.
#include "fuzz_support.h"
#include "media/kinds.h"

#include <cstdint>

using namespace fx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto kind = media::sniffMedia(bytes)) {
    fuzz::check(kind->mediaType == "IMAGE" || kind->mediaType == "VIDEO" || kind->mediaType == "DOCUMENT",
                "a media type outside IMAGE, VIDEO, DOCUMENT: " + kind->mediaType);
    fuzz::check(kind->maxBytes > 0 && kind->maxBytes <= media::kMaxMediaBytes, "a limit outside the upload's");
    fuzz::check(media::contentTypeOf("x." + kind->extension) == kind->contentType,
                "a stored file that would be served as another type: " + kind->extension);
  }
  return 0;
}
