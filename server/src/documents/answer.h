#pragma once
// A document as an HTTP answer: the PDF bytes, shown in place (`inline`) or saved (`attachment`) under
// its file name, never cached or sniffed.
#include "http/message.h"

#include <string>
#include <string_view>

namespace fx::documents {

http::Response pdfAnswer(std::string pdf, std::string_view disposition, std::string_view fileName);

}  // namespace fx::documents
