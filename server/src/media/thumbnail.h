#pragma once
// The small copy of an uploaded picture that lists show: a JPEG within a square box, turned upright
// by the picture's orientation tag, transparency laid on white. Made with libvips from the stored
// file, which it reads in strips: a large picture is never held whole.
#include <filesystem>
#include <string>
#include <variant>

namespace fx::media {

inline constexpr int kThumbnailBox = 400;
// Pictures above this many pixels are refused: a few bytes can declare one that would take gigabytes.
inline constexpr long long kMaxPicturePixels = 50'000'000;

enum class PictureProblem { unreadable, tooManyPixels };

// The JPEG bytes, or what is wrong with the picture.
std::variant<std::string, PictureProblem> makeThumbnail(const std::filesystem::path& picture);

}  // namespace fx::media
