#pragma once
// Brotli, as the shell's embedded files are stored.
#include <cstddef>
#include <string>
#include <string_view>

namespace fx::shell::assets {

std::string compress(std::string_view raw);
// Throws std::runtime_error unless `compressed` decodes to exactly `rawSize` bytes.
std::string decompress(std::string_view compressed, std::size_t rawSize);

}  // namespace fx::shell::assets
