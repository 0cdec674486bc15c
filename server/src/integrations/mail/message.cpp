/*
 * Renders a message as mail text: header values are put on one line, a subject outside printable
 * ASCII is encoded, and body line ends become CRLF.
 */
#include "integrations/mail/message.h"

#include "core/crypto.h"

#include <sodium.h>

#include <ctime>

namespace fx::mail {
namespace {
// Control characters count as not plain too, so a subject with a tab is encoded.
bool ascii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80 || c < 0x20) return false;
  return true;
}
std::string encodeHeader(const std::string& s) {
  if (ascii(s)) return s;
  const int variant = sodium_base64_VARIANT_ORIGINAL;
  std::string b64(sodium_base64_encoded_len(s.size(), variant), '\0');
  sodium_bin2base64(b64.data(), b64.size(), reinterpret_cast<const unsigned char*>(s.data()), s.size(), variant);
  // The encoded length from sodium includes a closing NUL, which must not end up in the header.
  b64.pop_back();
  return "=?UTF-8?B?" + b64 + "?=";
}
// Header values never carry line breaks from input.
std::string oneLine(std::string s) {
  for (auto& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}
}  // namespace

std::string renderEml(const Message& m, const std::string& from, const std::string& messageId, long long sentAtMs) {
  char date[64];
  const std::time_t t = static_cast<std::time_t>(sentAtMs / 1000);
  std::tm tm{};
  // UTC, to agree with the fixed +0000 in the format below.
  gmtime_r(&t, &tm);
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  std::string body;
  for (char c : m.text) {
    // Dropping '\r' and expanding '\n' gives "a\nb" and "a\r\nb" the same result, without doubled
    // line ends.
    if (c == '\n') body += "\r\n";
    else if (c != '\r') body.push_back(c);
  }
  return "From: " + oneLine(from) + "\r\n" + "To: " + oneLine(m.to) + "\r\n" +
         "Subject: " + encodeHeader(oneLine(m.subject)) + "\r\n" + "Date: " + date + "\r\n" +
         "Message-ID: <" + messageId + ">\r\n" + "MIME-Version: 1.0\r\n" +
         "Content-Type: text/plain; charset=utf-8\r\n" + "Content-Transfer-Encoding: 8bit\r\n\r\n" + body + "\r\n";
}

}  // namespace fx::mail
