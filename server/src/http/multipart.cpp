/*
 * Splits a multipart/form-data body into parts without copying their data. parseMultipart takes
 * the boundary from the Content-Type, finds the opening delimiter, then repeats one cycle per
 * part: line break, header block, data up to the next delimiter. readPartHeaders interprets each
 * header block, using the same parameter parser as the outer Content-Type. Whatever breaks the
 * format leaves through malformed, and a part that is too large through payloadTooLarge, so no
 * partial form is returned.
 */
#include "http/multipart.h"

#include "core/error.h"
#include "core/text.h"

#include <boost/json.hpp>

#include <algorithm>
#include <cctype>

namespace fx::http {
namespace {

[[noreturn]] void malformed(std::string reason) {
  throw ApiError(ErrorType::BAD_REQUEST, "ERR_INVALID_MULTIPART", boost::json::object{{"reason", std::move(reason)}});
}

// A header value as `value; name=token; name="quoted \"text\""`: the value before the first ';' (lower
// case) and the parameters (names in lower case). Parameters without '=' are skipped.
struct HeaderValue {
  std::string value;
  std::vector<std::pair<std::string, std::string>> params;

  const std::string* param(std::string_view name) const {
    for (const auto& [k, v] : params)
      if (k == name) return &v;
    return nullptr;
  }
};

// Splitting on ';' alone would break a quoted value such as "a;b.png", so the parameters are
// walked one at a time with i at the start of the next.
HeaderValue parseHeaderValue(std::string_view text) {
  HeaderValue out;
  const auto semi = text.find(';');
  out.value = lower(trim(text.substr(0, semi)));
  std::size_t i = semi == std::string_view::npos ? text.size() : semi + 1;
  while (i < text.size()) {
    const auto eq = text.find('=', i);
    const auto nextSemi = text.find(';', i);
    // A ';' before the next '=' means this parameter has no value; without this test its text
    // would be joined to the name of the next one.
    if (eq == std::string_view::npos || (nextSemi != std::string_view::npos && nextSemi < eq)) {
      i = nextSemi == std::string_view::npos ? text.size() : nextSemi + 1;
      continue;
    }
    const auto name = lower(trim(text.substr(i, eq - i)));
    i = eq + 1;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string value;
    if (i < text.size() && text[i] == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        // A backslash is dropped and the character after it is taken literally, so an escaped
        // quote does not end the value.
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        value.push_back(text[i]);
      }
      if (i >= text.size()) malformed("unterminated quoted parameter");
      // Anything between the closing quote and the next ';' is ignored.
      i = text.find(';', i);
      i = i == std::string_view::npos ? text.size() : i + 1;
    } else {
      const auto end = std::min(text.find(';', i), text.size());
      value = std::string(trim(text.substr(i, end - i)));
      // This can step one past the end of the text, which the loop condition tolerates.
      i = end + 1;
    }
    out.params.emplace_back(name, std::move(value));
  }
  return out;
}

// RFC 2046: 1 to 70 characters from a small set, not ending with a space. No CR or LF, so a delimiter
// search never re-reads more than one line of the body.
bool validBoundary(std::string_view b) {
  if (b.empty() || b.size() > 70 || b.back() == ' ') return false;
  return std::all_of(b.begin(), b.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("'()+_,-./:=? ").find(c) != std::string_view::npos;
  });
}

// The part's headers: Content-Disposition (form-data with a name) and Content-Type.
FormPart readPartHeaders(std::string_view block) {
  FormPart part;
  bool disposition = false;
  while (!block.empty()) {
    const auto eol = block.find("\r\n");
    const auto line = block.substr(0, eol);
    block.remove_prefix(eol == std::string_view::npos ? block.size() : eol + 2);
    const auto colon = line.find(':');
    // A line starting with a space or tab would continue the previous header; such folding is
    // refused, not joined.
    if (colon == std::string_view::npos || colon == 0 || line.front() == ' ' || line.front() == '\t')
      malformed("malformed part header");
    const auto name = lower(trim(line.substr(0, colon)));
    const auto value = parseHeaderValue(line.substr(colon + 1));
    if (name == "content-disposition") {
      if (value.value != "form-data") malformed("part is not form-data");
      const auto* field = value.param("name");
      // A missing name and an empty one are treated alike, and both are refused after the loop.
      part.name = field ? *field : "";
      if (const auto* filename = value.param("filename")) {
        // Some clients send the whole path of the file; only its last segment is a name.
        const auto slash = filename->find_last_of("/\\");
        // "C:\docs\a.png" and "docs/a.png" both give "a.png". The filename is set even when this
        // leaves it empty, so the part still counts as a file.
        part.filename = slash == std::string::npos ? *filename : filename->substr(slash + 1);
      }
      disposition = true;
    } else if (name == "content-type") {
      part.contentType = value.value;
    }
  }
  if (!disposition) malformed("part without Content-Disposition");
  if (part.name.empty()) malformed("part without a name");
  // The default depends on isFile, so it can be chosen only once all the headers are read: a
  // Content-Type may come before the disposition.
  if (part.contentType.empty()) part.contentType = part.isFile() ? "application/octet-stream" : "text/plain";
  return part;
}

}  // namespace

const FormPart* Form::file(std::string_view name) const {
  for (const auto& p : parts)
    if (p.isFile() && p.name == name) return &p;
  return nullptr;
}

std::optional<std::string> Form::field(std::string_view name) const {
  for (const auto& p : parts)
    if (!p.isFile() && p.name == name) return std::string(p.data);
  return std::nullopt;
}

Form parseMultipart(std::string_view contentType, std::string_view body, const MultipartLimits& limits) {
  const auto type = parseHeaderValue(contentType);
  if (type.value != "multipart/form-data") malformed("Content-Type is not multipart/form-data");
  const auto* boundary = type.param("boundary");
  if (!boundary || !validBoundary(*boundary)) malformed("missing or invalid boundary");

  // The first delimiter may open the body; later ones start on a new line.
  const std::string delimiter = "\r\n--" + *boundary;
  std::size_t pos = 0;
  if (body.substr(0, delimiter.size() - 2) == std::string_view(delimiter).substr(2)) {
    pos = delimiter.size() - 2;
  } else {
    // Text before the first delimiter is skipped.
    pos = body.find(delimiter);
    if (pos == std::string_view::npos) malformed("no opening boundary");
    pos += delimiter.size();
  }

  Form form;
  while (true) {
    // pos stands just after a delimiter on each turn and never passes the end of the body, so
    // these substr calls cannot throw.
    if (body.substr(pos, 2) == "--") return form;  // the closing delimiter; what follows is ignored
    while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t')) ++pos;
    if (body.substr(pos, 2) != "\r\n") malformed("boundary not followed by a line break");
    pos += 2;
    // The count is checked before another part is read, so exactly maxParts parts are still
    // accepted.
    if (form.parts.size() == limits.maxParts)
      malformed("more than " + std::to_string(limits.maxParts) + " parts");

    // Header lines end with an empty line; a part may have none.
    std::size_t headersEnd = pos;
    if (body.substr(pos, 2) != "\r\n") {
      // The search for the empty line covers a limited window, so a body without one is not
      // scanned to its end. The 4 extra bytes leave room for the closing "\r\n\r\n".
      const auto window = body.substr(pos, limits.maxHeaderBytes + 4);
      const auto blank = window.find("\r\n\r\n");
      if (blank == std::string_view::npos)
        malformed(window.size() > limits.maxHeaderBytes ? "part headers too long" : "part headers not ended");
      // The block keeps the line break of its last header, and headersEnd points at the empty
      // line. With no headers, headersEnd stays at pos; start then skips the empty line in both
      // cases.
      headersEnd = pos + blank + 2;
    }
    auto part = readPartHeaders(body.substr(pos, headersEnd - pos));
    const auto start = headersEnd + 2;

    // The search begins right after the empty line, so a delimiter found at start itself gives a
    // part with empty data.
    const auto end = body.find(delimiter, start);
    if (end == std::string_view::npos) malformed("missing closing boundary");
    part.data = body.substr(start, end - start);
    // Whether a part is a file decides its limit, which is why the headers are read before the
    // size is judged.
    const auto limit = part.isFile() ? limits.maxFileBytes : limits.maxFieldBytes;
    if (part.data.size() > limit)
      throw payloadTooLarge(boost::json::object{{"field", part.name}, {"limit", limit}});
    form.parts.push_back(std::move(part));
    pos = end + delimiter.size();
  }
}

// A missing Content-Type becomes an empty one, which is refused as not being multipart.
Form parseMultipart(const Request& req, const MultipartLimits& limits) {
  return parseMultipart(req.header("Content-Type").value_or(""), req.body, limits);
}

}  // namespace fx::http
