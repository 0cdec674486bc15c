/*
 * Moves finished PDF bytes into a response; no-store keeps the document out of browser and proxy
 * caches, nosniff holds browsers to the declared type.
 */
#include "documents/answer.h"

#include "documents/format.h"

namespace fx::documents {

http::Response pdfAnswer(std::string pdf, std::string_view disposition, std::string_view fileName) {
  auto res = http::Response::bytes(std::move(pdf), "application/pdf");
  res.headers["Content-Disposition"] = contentDisposition(disposition, fileName);
  res.headers["Cache-Control"] = "private, no-store";
  res.headers["X-Content-Type-Options"] = "nosniff";
  return res;
}

}  // namespace fx::documents
