#pragma once
// The interface's files, stored brotli-compressed in the program: a table from request path to the
// compressed bytes in one blob.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fx::shell::assets {

struct AssetEntry {
  std::string_view path;  // "/index.html", "/assets/index-1a2b3c.js"
  std::size_t offset;     // into the blob
  std::size_t size;       // compressed
  std::size_t rawSize;
};

class AssetTable {
 public:
  // `entries` sorted by path.
  AssetTable(std::span<const AssetEntry> entries, std::string_view blob) : entries_(entries), blob_(blob) {}

  // The decompressed file, or nullopt when the table has no such path.
  std::optional<std::string> read(std::string_view path) const;
  std::span<const AssetEntry> entries() const { return entries_; }

 private:
  std::span<const AssetEntry> entries_;
  std::string_view blob_;
};

// The files built into this program (generated at build time).
const AssetTable& embeddedAssets();

}  // namespace fx::shell::assets
