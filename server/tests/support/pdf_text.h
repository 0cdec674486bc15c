#pragma once
// The text of a PDF as pdftotext reads it, page by page (pages split on form feeds), and its page count.
#include "support/pictures.h"
#include "support/test_server.h"

#include <cstdio>
#include <string>
#include <vector>

namespace fx::test {

inline std::vector<std::string> pdfPages(const std::string& pdf, bool layout = false) {
  const auto dir = tempDir("pdf");
  const auto file = dir / "document.pdf";
  { std::ofstream(file, std::ios::binary) << pdf; }
  const std::string cmd = std::string("pdftotext -enc UTF-8 ") + (layout ? "-layout " : "") + "'" + file.string() + "' -";
  std::string text;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    pclose(p);
  }
  std::filesystem::remove_all(dir);
  std::vector<std::string> pages;
  std::size_t from = 0;
  for (auto ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', from)) {
    pages.push_back(text.substr(from, ff - from));
    from = ff + 1;
  }
  return pages;
}

// The pages one after another, and whether a text holds a part: what the PDF tests check with.
inline std::string all(const std::vector<std::string>& pages) {
  std::string out;
  for (const auto& p : pages) out += p + "\n";
  return out;
}

inline bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace fx::test
