#pragma once
// What an uploaded file is, read from its first bytes (never from its name or declared type), and
// how large each kind may be.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fx::media {

struct MediaKind {
  std::string mediaType;    // IMAGE, VIDEO or DOCUMENT
  std::string extension;    // of the stored file: jpg, png, gif, webp, mp4, mov, 3gp, webm, mkv, avi, pdf
  std::string contentType;  // what the file is served as
  std::size_t maxBytes = 0;
};

inline constexpr std::size_t kMaxImageBytes = 20u << 20;
inline constexpr std::size_t kMaxDocumentBytes = 20u << 20;
inline constexpr std::size_t kMaxVideoBytes = 30u << 20;
inline constexpr std::size_t kMaxMediaBytes = kMaxVideoBytes;

// JPEG, PNG, GIF and WebP pictures; MP4, QuickTime, 3GP, WebM, Matroska and AVI videos; PDF
// documents. Nothing for anything else (HEIF pictures and audio files included).
std::optional<MediaKind> sniffMedia(std::string_view bytes);
// The content type of a stored file, by the extension sniffMedia gave it.
std::string contentTypeOf(std::string_view storedName);

}  // namespace fx::media
