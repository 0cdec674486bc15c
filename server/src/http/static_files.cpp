/*
 * Maps a URL path to a file under a root directory and answers with its bytes, content type, and
 * caching and security headers. A path that yields no usable file falls back to the root's
 * index.html, so serving gives nothing only when that page is missing too or the chosen file
 * cannot be opened. Files are read whole into memory on each request.
 */
#include "http/static_files.h"

#include <fstream>
#include <sstream>

namespace fx::http {
namespace fs = std::filesystem;

std::string mimeType(std::string_view path) {
  static const std::pair<std::string_view, std::string_view> types[] = {
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
      {".json", "application/json"}, {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"}, {".png", "image/png"}, {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"},
      {".gif", "image/gif"}, {".webp", "image/webp"}, {".ico", "image/x-icon"}, {".woff", "font/woff"},
      {".woff2", "font/woff2"}, {".ttf", "font/ttf"}, {".txt", "text/plain; charset=utf-8"},
      {".map", "application/json"}, {".wasm", "application/wasm"}, {".pdf", "application/pdf"},
  };
  // The last dot decides, so app.js.map is looked up as .map. The comparison is case-sensitive:
  // .PNG gets the default type.
  const auto dot = path.rfind('.');
  if (dot != std::string_view::npos) {
    const auto ext = path.substr(dot);
    for (const auto& [e, t] : types)
      if (ext == e) return std::string(t);
  }
  return "application/octet-stream";
}

StaticFiles::StaticFiles(fs::path root, bool strictTransport)
    : root_(fs::weakly_canonical(std::move(root))), strictTransport_(strictTransport) {}

std::optional<fs::path> StaticFiles::resolve(std::string_view urlPath) const {
  // Only plain relative names: no parent steps, no backslashes, no NUL.
  std::string rel(urlPath);
  while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
  while (!rel.empty() && rel.back() == '/') rel.pop_back();
  // A path failing this is not refused outright: it skips the lookup and gets the index page. Two
  // dots anywhere count, even inside a name such as a..b.
  const bool safe = rel.find('\\') == std::string::npos && rel.find('\0') == std::string::npos &&
                    rel.find("..") == std::string::npos;
  auto isFile = [](const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
  };
  if (safe && !rel.empty()) {
    // The order matters: docs is tried as a file, then as docs.html, then as docs/index.html.
    for (const auto& candidate : {root_ / rel, root_ / (rel + ".html"), root_ / rel / "index.html"}) {
      if (!isFile(candidate)) continue;
      // Resolving symbolic links first means a link leading out of the root is skipped. The
      // comparison works because root_ was made canonical in the constructor.
      const auto canon = fs::weakly_canonical(candidate);
      const auto r = canon.lexically_relative(root_);
      if (!r.empty() && *r.begin() != "..") return canon;
    }
  }
  if (isFile(root_ / "index.html")) return root_ / "index.html";
  return std::nullopt;
}

std::optional<Response> StaticFiles::serve(std::string_view urlPath) const {
  const auto file = resolve(urlPath);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  const auto name = file->filename().string();
  auto r = Response::bytes(ss.str(), mimeType(name));
  if (name.ends_with(".html")) {
    r.headers["Content-Security-Policy"] = std::string(kContentSecurityPolicy);
    r.headers["Cache-Control"] = "no-cache";
  } else if (file->parent_path().filename() == "assets") {
    // Only the immediate parent directory counts: assets/app.js is cached for a year,
    // assets/img/a.png is not. Browsers may not ask again within that year, so changed content
    // there needs a new file name.
    r.headers["Cache-Control"] = "public, max-age=31536000, immutable";
  } else {
    r.headers["Cache-Control"] = "no-cache";
  }
  r.headers["X-Content-Type-Options"] = "nosniff";
  r.headers["X-Frame-Options"] = "SAMEORIGIN";
  r.headers["Referrer-Policy"] = "strict-origin-when-cross-origin";
  // A year; not the other hosts of the domain, which this server knows nothing about.
  if (strictTransport_) r.headers["Strict-Transport-Security"] = "max-age=31536000";
  return r;
}

}  // namespace fx::http
