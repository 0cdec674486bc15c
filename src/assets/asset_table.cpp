/*
 * Finds a file by binary search over the path-sorted entries and decompresses its slice of the
 * blob anew on each read.
 */
#include "assets/asset_table.h"

#include "assets/brotli.h"

#include <algorithm>

namespace fx::shell::assets {

std::optional<std::string> AssetTable::read(std::string_view path) const {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), path,
                                   [](const AssetEntry& e, std::string_view p) { return e.path < p; });
  // lower_bound may land on the next greater path, so equality is checked too.
  if (it == entries_.end() || it->path != path) return std::nullopt;
  return decompress(blob_.substr(it->offset, it->size), it->rawSize);
}

}  // namespace fx::shell::assets
