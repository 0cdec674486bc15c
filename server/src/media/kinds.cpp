#include "media/kinds.h"

#include <array>

namespace fx::media {
namespace {

struct Known {
  std::string_view extension, contentType, mediaType;
};

constexpr std::array kKnown{
    Known{"jpg", "image/jpeg", "IMAGE"},        Known{"png", "image/png", "IMAGE"},
    Known{"gif", "image/gif", "IMAGE"},         Known{"webp", "image/webp", "IMAGE"},
    Known{"mp4", "video/mp4", "VIDEO"},         Known{"mov", "video/quicktime", "VIDEO"},
    Known{"3gp", "video/3gpp", "VIDEO"},        Known{"webm", "video/webm", "VIDEO"},
    Known{"mkv", "video/x-matroska", "VIDEO"},  Known{"avi", "video/x-msvideo", "VIDEO"},
    Known{"pdf", "application/pdf", "DOCUMENT"},
};

std::optional<MediaKind> kind(std::string_view extension) {
  for (const auto& k : kKnown)
    if (k.extension == extension) {
      const auto max = k.mediaType == "IMAGE" ? kMaxImageBytes : k.mediaType == "VIDEO" ? kMaxVideoBytes : kMaxDocumentBytes;
      return MediaKind{std::string(k.mediaType), std::string(k.extension), std::string(k.contentType), max};
    }
  return std::nullopt;
}

bool at(std::string_view bytes, std::size_t offset, std::string_view magic) {
  return bytes.size() >= offset + magic.size() && bytes.substr(offset, magic.size()) == magic;
}

// ISO base media files (MP4 and its relatives) name their brand in a first box "ftyp". HEIF pictures
// and audio-only files use the same box; they are not videos.
std::optional<MediaKind> isoMedia(std::string_view bytes) {
  if (!at(bytes, 4, "ftyp") || bytes.size() < 12) return std::nullopt;
  const auto brand = bytes.substr(8, 4);
  for (std::string_view still : {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1", "avif", "avis", "M4A ", "M4B ", "M4P "})
    if (brand == still) return std::nullopt;
  if (brand == "qt  ") return kind("mov");
  if (brand.substr(0, 3) == "3gp" || brand.substr(0, 3) == "3g2") return kind("3gp");
  return kind("mp4");
}

}  // namespace

std::optional<MediaKind> sniffMedia(std::string_view b) {
  if (at(b, 0, "\xFF\xD8\xFF")) return kind("jpg");
  if (at(b, 0, "\x89PNG\r\n\x1A\n")) return kind("png");
  if (at(b, 0, "GIF87a") || at(b, 0, "GIF89a")) return kind("gif");
  if (at(b, 0, "RIFF") && at(b, 8, "WEBP")) return kind("webp");
  if (at(b, 0, "RIFF") && at(b, 8, "AVI ")) return kind("avi");
  if (at(b, 0, "\x1A\x45\xDF\xA3")) {
    // An EBML header: its document type tells WebM from other Matroska files.
    return b.substr(0, 64).find("webm") != std::string_view::npos ? kind("webm") : kind("mkv");
  }
  if (auto iso = isoMedia(b)) return iso;
  // Readers accept a PDF header anywhere in the first kilobyte.
  if (b.substr(0, 1024).find("%PDF-") != std::string_view::npos) return kind("pdf");
  return std::nullopt;
}

std::string contentTypeOf(std::string_view storedName) {
  const auto dot = storedName.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  const auto k = kind(storedName.substr(dot + 1));
  return k ? k->contentType : "application/octet-stream";
}

}  // namespace fx::media
