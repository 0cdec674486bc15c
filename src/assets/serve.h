#pragma once
// Answering the web view's requests for the shell's own origin from an asset table.
#include "assets/asset_table.h"
#include "platform/web_window.h"

#include <string_view>

namespace fx::shell::assets {

// The MIME type of a file name's extension (application/octet-stream when unknown).
std::string_view mimeType(std::string_view path);

// Looks up the (percent-decoded) path P, then P + ".html", P + "/index.html", then "/index.html", so
// every interface route opens the entry page. HTML pages carry the content security policy.
platform::Served serve(const AssetTable& table, std::string_view path, std::string_view csp);

}  // namespace fx::shell::assets
