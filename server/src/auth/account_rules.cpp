/*
 * Checks and normalises what people type for accounts: user names, passwords, e-mail addresses and
 * names bound for messages. The user-name and password rules return error codes, while the address
 * and link tests answer yes or no. Names and passwords are measured in UTF-8 characters, an
 * address in bytes.
 */
#include "auth/account_rules.h"

#include "core/text.h"
#include "core/validation.h"

#include <algorithm>
#include <cctype>
#include <regex>

namespace fx::auth {
namespace {
// The cast matters: std::isalnum is undefined for a negative char, which a byte of an accented
// letter can be.
bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool isSpecial(char c) { return std::string_view("!@#$%^&*").find(c) != std::string_view::npos; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::vector<std::string> usernameRule(std::string_view username) {
  std::vector<std::string> codes;
  const auto u = trim(username);
  // Judged on the trimmed name, so blanks around it don't count. An empty name reports only the
  // length code, as all_of holds for an empty range.
  const auto len = utf8Length(u);
  if (len < 3 || len > 28) codes.emplace_back("ERR_USERNAME_LENGTH");
  if (!std::all_of(u.begin(), u.end(), [](char c) { return isAlnum(c) || c == '_' || c == '-'; }))
    codes.emplace_back("ERR_USERNAME_INVALID_CHARS");
  if (!u.empty() && isDigit(u.front())) codes.emplace_back("ERR_USERNAME_START_WITH_NUMBER");
  return codes;
}

std::vector<std::string> passwordRule(std::string_view p) {
  std::vector<std::string> codes;
  if (utf8Length(p) < 6) codes.emplace_back("ERR_PASSWORD_MIN");
  if (std::none_of(p.begin(), p.end(), isSpecial)) codes.emplace_back("ERR_PASSWORD_SPECIAL_CHAR");
  if (std::none_of(p.begin(), p.end(), isDigit)) codes.emplace_back("ERR_PASSWORD_NUMBER");
  return codes;
}

bool containsLink(std::string_view text) {
  // Compiled once, on the first call. The host branch needs a listed ending followed by a word
  // boundary, slash or end: "shop.ca" counts as a link, "shop.cab" doesn't.
  static const std::regex link(
      R"((\w+://|www\.|[a-z0-9-]+\.(com|net|org|info|biz|io|co|me|ly|ru|cn|xyz|top|app|link|click|site|online|shop|)"
      R"(live|club|ca|fr|us|uk|de)(\b|/|$)))",
      std::regex::icase);
  return std::regex_search(std::string(text), link);
}

std::string nameForMail(std::string_view name) {
  const auto t = trim(name);
  if (containsLink(t)) return {};
  // The ellipsis counts towards the limit: 81 characters become 79 plus "…", which makes 80.
  return utf8Length(t) <= 80 ? std::string(t) : utf8Prefix(t, 79) + "…";
}

std::vector<std::string> signUpPasswordRule(std::string_view p) {
  // Returns one code at most, the length first; a missing digit and a missing special character
  // share one, unlike in passwordRule.
  if (utf8Length(p) < 6) return {"ERR_PASSWORD_MIN"};
  if (std::none_of(p.begin(), p.end(), isSpecial) || std::none_of(p.begin(), p.end(), isDigit))
    return {"ERR_WEAK_PASSWORD"};
  return {};
}

bool isEmail(std::string_view e) {
  if (e.size() > 254 || e.empty()) return false;
  const auto at = e.find('@');
  if (at == std::string_view::npos || at == 0 || e.find('@', at + 1) != std::string_view::npos) return false;
  const auto local = e.substr(0, at), domain = e.substr(at + 1);
  auto okChar = [](char c) { return !isBlank(c) && c != '<' && c != '>' && c != ',' && c != ';' && c != '"' && c != '(' && c != ')' && c != '[' && c != ']' && c != '\\'; };
  if (!std::all_of(e.begin(), e.end(), okChar) || local.size() > 64) return false;
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos) return false;
  const auto dot = domain.rfind('.');
  // Needs a character after the last dot: "a.c" passes (1 + 2 = 3), "a." doesn't (1 + 2 > 2). It
  // also guarantees a non-empty domain for the front() calls below.
  if (dot == std::string_view::npos || dot == 0 || dot + 2 > domain.size()) return false;
  if (domain.find("..") != std::string_view::npos || domain.front() == '-' || domain.front() == '.') return false;
  // Bytes from 0x80 up let UTF-8 international domain names through.
  return std::all_of(domain.begin(), domain.end(), [](char c) { return isAlnum(c) || c == '-' || c == '.' || static_cast<unsigned char>(c) >= 0x80; });
}

std::string normaliseEmail(std::string_view email) {
  auto e = lower(trim(email));
  const auto at = e.find('@');
  // A local part of A.b.C becomes abc; at other domains the dots stay, since there they may tell
  // two mailboxes apart.
  if (at != std::string::npos && e.substr(at + 1) == "gmail.com") {
    std::string local = e.substr(0, at);
    local.erase(std::remove(local.begin(), local.end(), '.'), local.end());
    e = local + e.substr(at);
  }
  return e;
}

bool isSignInName(std::string_view name) {
  if (name.empty()) return false;
  // An e-mail-like part anywhere: non-blanks, "@", non-blanks, ".", non-blanks.
  for (std::size_t at = name.find('@'); at != std::string_view::npos; at = name.find('@', at + 1)) {
    if (at == 0 || isBlank(name[at - 1])) continue;
    std::size_t i = at + 1;
    std::size_t domainStart = i;
    while (i < name.size() && !isBlank(name[i])) ++i;
    const auto domain = name.substr(domainStart, i - domainStart);
    // The search starts at 1, so the domain needs a character before its dot, and the next test
    // wants one after it.
    const auto dot = domain.find('.', 1);
    if (dot != std::string_view::npos && dot + 1 < domain.size()) return true;
  }
  // A name: letters or digits, each run optionally preceded by exactly one of "_", ".", " ", "-".
  if (!isAlnum(name.front()) || !isAlnum(name.back())) return false;
  // Starting at 1 keeps i - 1 a valid index. "a-b" passes; "a--b" fails because its second dash
  // follows a dash.
  for (std::size_t i = 1; i < name.size(); ++i) {
    const char c = name[i];
    if (isAlnum(c)) continue;
    if (c != '_' && c != '.' && c != ' ' && c != '-') return false;
    if (!isAlnum(name[i - 1])) return false;
  }
  return true;
}

}  // namespace fx::auth
