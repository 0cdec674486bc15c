#pragma once
#include <string>

namespace fx::mail {

struct Message {
  std::string to;
  std::string subject;
  std::string text;  // UTF-8 plain text
};

// The message as an RFC 5322 text: UTF-8, 8bit, subject encoded when it is not plain ASCII.
std::string renderEml(const Message& m, const std::string& from, const std::string& messageId, long long sentAtMs);

}  // namespace fx::mail
