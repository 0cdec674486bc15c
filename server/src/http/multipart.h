#pragma once
// multipart/form-data bodies (file uploads): the parts of a request body with their field name, file
// name and content type. The parts point into the request body, which must outlive them.
#include "http/message.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fx::http {

struct MultipartLimits {
  std::size_t maxParts = 16;
  std::size_t maxFileBytes = 25u << 20;   // one file
  std::size_t maxFieldBytes = 1u << 20;   // one plain field
  std::size_t maxHeaderBytes = 8u << 10;  // the header lines of one part
};

// A form carrying one picture (profile picture, VIN scan), and the body limit of a route taking one:
// the picture with room for the part headers and a few short fields.
inline constexpr MultipartLimits kPictureForm{.maxParts = 4, .maxFileBytes = 10u << 20};
inline constexpr std::size_t kPictureFormBody = kPictureForm.maxFileBytes + (64u << 10);

struct FormPart {
  std::string name;                     // the form field
  std::optional<std::string> filename;  // set for files: the name the client gave, without folders
  std::string contentType;              // lower case, without parameters
  std::string_view data;
  bool isFile() const { return filename.has_value(); }
};

struct Form {
  std::vector<FormPart> parts;
  // The first file sent under that field name.
  const FormPart* file(std::string_view name) const;
  // The text of the first plain field of that name.
  std::optional<std::string> field(std::string_view name) const;
};

// Reads a multipart/form-data body. A body that is not one, or is cut short, is refused with BAD_REQUEST
// (ERR_INVALID_MULTIPART, details.reason); a part over its limit with 413 (ERR_PAYLOAD_TOO_LARGE,
// details.field and details.limit).
Form parseMultipart(std::string_view contentType, std::string_view body, const MultipartLimits& limits = {});
Form parseMultipart(const Request& req, const MultipartLimits& limits = {});

}  // namespace fx::http
