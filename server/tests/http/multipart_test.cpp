/*
 * Feeds hand-written bodies to the multipart parser and compares the parts it returns or the error
 * it throws. One test reads a full form with awkward but valid content, one goes through broken
 * forms, and one sets small limits and steps just over each. The last two go through refusal(),
 * which flattens an error into one line of text, so their tables hold plain strings. The bodies
 * must use the boundary declared in kType, or they fail for the wrong reason.
 */
#include "http/multipart.h"

#include "core/error.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

namespace fx::http {
namespace {

// The boundary itself starts with four dashes. A delimiter line puts two more in front, which is
// why the bodies below show six.
const std::string kType = "multipart/form-data; boundary=----formBoundary7MA4";

// "STATUS MESSAGE reason-or-field" of the refusal, or "accepted".
std::string refusal(std::string_view type, std::string_view body, const MultipartLimits& limits = {}) {
  try {
    parseMultipart(type, body, limits);
  } catch (const ApiError& e) {
    const auto& d = e.details();
    // Broken forms explain themselves under "reason", while exceeded sizes name the part under
    // "field". An object with neither key would make at() throw.
    const auto* detail = d.is_object() ? (d.as_object().contains("reason") ? &d.at("reason") : &d.at("field")) : nullptr;
    return std::to_string(e.status()) + " " + e.what() + (detail ? " " + std::string(detail->as_string()) : "");
  }
  return "accepted";
}

TEST(Multipart, ReadsFieldsAndFilesAsBrowsersSendThem) {
  // The file holds line breaks, dashes and a near-copy of the boundary, which must stay data.
  const std::string photo = std::string("\xff\xd8\xff\x00\r\n--", 8) + "----formBoundary7MA\r\n-------formBoundary7MA4x\r\n";
  // The line break before a delimiter belongs to the delimiter, so the photo keeps its own final
  // one. Its near-copies fail by a missing 4 and by a seventh dash. The parts also vary the case
  // of header names and leave one name unquoted.
  const std::string body =
      "preamble to ignore\r\n"
      "------formBoundary7MA4\r\n"
      "Content-Disposition: form-data; name=\"sectionIndex\"\r\n\r\n"
      "2\r\n"
      "------formBoundary7MA4\r\n"
      "content-disposition: form-data; name=\"file\"; filename=\"C:\\\\fakepath\\\\photo \\\"1\\\".jpg\"\r\n"
      "Content-Type: IMAGE/JPEG; charset=binary\r\n\r\n" +
      photo +
      "\r\n------formBoundary7MA4\r\n"
      "Content-Disposition: form-data; name=empty; filename=\"\"\r\n\r\n"
      "\r\n------formBoundary7MA4--\r\nepilogue to ignore";
  const auto form = parseMultipart(kType, body);
  ASSERT_EQ(form.parts.size(), 3u);
  EXPECT_EQ(form.field("sectionIndex"), "2");
  // Without a Content-Type, a field counts as text/plain and a file as application/octet-stream.
  EXPECT_EQ(form.parts[0].contentType, "text/plain");
  const auto* file = form.file("file");
  ASSERT_NE(file, nullptr);
  // The escapes have to be read before the folders are dropped: cutting at the last raw backslash
  // would leave only the end of the name, from its second quote.
  EXPECT_EQ(file->filename, "photo \"1\".jpg");  // folders dropped, quoted-pairs read
  // The type is lowered in case and loses its parameters.
  EXPECT_EQ(file->contentType, "image/jpeg");
  EXPECT_EQ(file->data, photo);
  // An empty filename still makes the part a file, here with no bytes.
  EXPECT_EQ(form.file("empty")->data, "");
  EXPECT_EQ(form.file("empty")->contentType, "application/octet-stream");
  EXPECT_EQ(form.file("sectionIndex"), nullptr);  // a field is not a file
  EXPECT_EQ(form.field("file"), std::nullopt);

  // Quoted boundary, parameters in any case, and the whole request.
  Request req;
  req.headers["Content-Type"] = "Multipart/Form-Data; charset=utf-8; BOUNDARY=\"----formBoundary7MA4\"";
  req.body = body;
  EXPECT_EQ(parseMultipart(req).parts.size(), 3u);
}

TEST(Multipart, RefusesWhatIsNotAWholeForm) {
  // A valid part and a valid ending, so that each case below breaks one thing only. The part's
  // last line break is the one its next delimiter needs.
  const std::string part = "------formBoundary7MA4\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n";
  const std::string end = "------formBoundary7MA4--\r\n";
  struct Case { std::string type, body, expected; };
  // A boundary may have at most 70 characters, so 71 are refused. The cut at 40 characters falls
  // inside the first header's name, before the blank line that ends the headers. The last case
  // folds a header over two lines, which is refused as malformed.
  const Case cases[] = {
      {"application/json", part + end, "400 ERR_INVALID_MULTIPART Content-Type is not multipart/form-data"},
      {"multipart/form-data", part + end, "400 ERR_INVALID_MULTIPART missing or invalid boundary"},
      {"multipart/form-data; boundary=\"unterminated", part + end, "400 ERR_INVALID_MULTIPART unterminated quoted parameter"},
      {"multipart/form-data; boundary=" + std::string(71, 'b'), part + end, "400 ERR_INVALID_MULTIPART missing or invalid boundary"},
      {"multipart/form-data; boundary=a\rb", part + end, "400 ERR_INVALID_MULTIPART missing or invalid boundary"},
      {kType, "", "400 ERR_INVALID_MULTIPART no opening boundary"},
      {kType, "x=1&y=2", "400 ERR_INVALID_MULTIPART no opening boundary"},
      {kType, part, "400 ERR_INVALID_MULTIPART missing closing boundary"},
      {kType, part + "------formBoundary7MA4", "400 ERR_INVALID_MULTIPART boundary not followed by a line break"},
      {kType, part.substr(0, 40), "400 ERR_INVALID_MULTIPART part headers not ended"},
      {kType, "------formBoundary7MA4\r\n\r\nx\r\n" + end, "400 ERR_INVALID_MULTIPART part without Content-Disposition"},
      {kType, "------formBoundary7MA4\r\nContent-Type: text/plain\r\n\r\nx\r\n" + end,
       "400 ERR_INVALID_MULTIPART part without Content-Disposition"},
      {kType, "------formBoundary7MA4\r\nContent-Disposition: form-data\r\n\r\nx\r\n" + end,
       "400 ERR_INVALID_MULTIPART part without a name"},
      {kType, "------formBoundary7MA4\r\nContent-Disposition: attachment; name=a\r\n\r\nx\r\n" + end,
       "400 ERR_INVALID_MULTIPART part is not form-data"},
      {kType, "------formBoundary7MA4\r\nContent-Disposition: form-data;\r\n name=a\r\n\r\nx\r\n" + end,
       "400 ERR_INVALID_MULTIPART malformed part header"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.type, c.body), c.expected) << c.type << "\n" << c.body;
}

TEST(Multipart, EnforcesItsLimitsExactly) {
  // Small enough to reach by hand. The header limit must still leave room for the file header
  // below, which is 58 characters long.
  const MultipartLimits limits{.maxParts = 2, .maxFileBytes = 10, .maxFieldBytes = 4, .maxHeaderBytes = 80};
  // Wraps each part in its delimiter and closes the form without a final line break, which the
  // parser accepts.
  auto body = [](std::vector<std::string> parts) {
    std::string b;
    for (const auto& p : parts) b += "------formBoundary7MA4\r\n" + p + "\r\n";
    return b + "------formBoundary7MA4--";
  };
  const std::string file = "Content-Disposition: form-data; name=\"f\"; filename=\"a.bin\"\r\n\r\n";
  const std::string field = "Content-Disposition: form-data; name=\"t\"\r\n\r\n";
  struct Case { std::vector<std::string> parts; std::string expected; };
  // Sizes equal to a limit pass: 10 bytes of file and 4 of field, in two parts. One byte or one
  // part more is refused, and a size error names the part, f or t. The long header has 88
  // characters against 80.
  const Case cases[] = {
      {{file + std::string(10, 'x'), field + "abcd"}, "accepted"},
      {{file + std::string(11, 'x')}, "413 ERR_PAYLOAD_TOO_LARGE f"},
      {{field + "abcde"}, "413 ERR_PAYLOAD_TOO_LARGE t"},
      {{field + "a", field + "b", field + "c"}, "400 ERR_INVALID_MULTIPART more than 2 parts"},
      {{"X-Long: " + std::string(80, 'h') + "\r\n" + field + "a"}, "400 ERR_INVALID_MULTIPART part headers too long"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(kType, body(c.parts), limits), c.expected) << body(c.parts);
}

}  // namespace
}  // namespace fx::http
