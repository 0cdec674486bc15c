// multipart/form-data bodies: the first line of the input is the Content-Type header, the rest the body,
// read with small limits so they are reached. Parts must lie inside the body and within their limits,
// and writing the parts out again with a fresh boundary must read back to the same parts.
#include "fuzz_support.h"
#include "http/multipart.h"

#include <cstdint>

using namespace fx;

namespace {

const http::MultipartLimits kLimits{.maxParts = 8, .maxFileBytes = 4096, .maxFieldBytes = 512, .maxHeaderBytes = 256};

// The header value must survive a quoted-string: the parser drops backslashes before any character.
std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

std::string writeOut(const http::Form& form, const std::string& boundary) {
  std::string body;
  for (const auto& p : form.parts) {
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=" + quoted(p.name);
    if (p.filename) body += "; filename=" + quoted(*p.filename);
    body += "\r\nContent-Type: " + p.contentType + "\r\n\r\n";
    body.append(p.data);
    body += "\r\n";
  }
  return body + "--" + boundary + "--\r\n";
}

bool writable(const http::FormPart& p) {
  // Header values cannot hold line breaks, and a content type holding ';' would read back shorter.
  for (const auto& s : {p.name, p.filename.value_or(""), p.contentType})
    if (s.find_first_of("\r\n") != std::string::npos) return false;
  return p.contentType.find_first_of(";\"") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto nl = input.find('\n');
  if (nl == std::string_view::npos) return 0;
  const auto contentType = input.substr(0, nl);
  const auto body = input.substr(nl + 1);

  http::Form form;
  bool ok = false;
  fuzz::refusalsOnly([&] {
    form = http::parseMultipart(contentType, body, kLimits);
    ok = true;
  });
  if (!ok) return 0;

  fuzz::check(form.parts.size() <= kLimits.maxParts, "too many parts");
  std::size_t total = 0;
  for (const auto& p : form.parts) {
    fuzz::check(p.data.data() >= body.data() && p.data.data() + p.data.size() <= body.data() + body.size(),
                "part outside the body");
    fuzz::check(p.data.size() <= (p.isFile() ? kLimits.maxFileBytes : kLimits.maxFieldBytes), "part over its limit");
    fuzz::check(!p.name.empty() && !p.contentType.empty(), "part without a name or a type");
    fuzz::check(!p.filename || p.filename->find_first_of("/\\") == std::string::npos, "file name with a folder");
    total += p.data.size();
    if (!writable(p)) return 0;
  }
  fuzz::check(total <= body.size(), "parts longer than the body");

  // A boundary that appears in no part.
  std::string boundary = "fuzz-boundary";
  for (bool clash = true; clash;) {
    clash = false;
    for (const auto& p : form.parts) clash = clash || p.data.find(boundary) != std::string_view::npos;
    if (clash) boundary += "x";
    if (boundary.size() > 70) return 0;
  }
  const auto again = writeOut(form, boundary);
  // Quoting may lengthen the header lines past the small limit used above.
  auto roomy = kLimits;
  roomy.maxHeaderBytes = 1 << 16;
  http::Form back;
  try {
    back = http::parseMultipart("multipart/form-data; boundary=" + boundary, again, roomy);
  } catch (const ApiError& e) {
    fuzz::fail(std::string("parts written out again were refused: ") + e.what());
  }
  fuzz::check(back.parts.size() == form.parts.size(), "a different number of parts read back");
  for (std::size_t i = 0; i < back.parts.size(); ++i) {
    const auto &a = form.parts[i], &b = back.parts[i];
    fuzz::check(a.name == b.name && a.filename == b.filename && a.contentType == b.contentType && a.data == b.data,
                "a part read back differently");
  }
  return 0;
}
