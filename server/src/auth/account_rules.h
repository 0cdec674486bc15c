#pragma once
// The account rules the interface also applies: each returns every code that fails (empty: valid).
#include <string>
#include <string_view>
#include <vector>

namespace fx::auth {

std::vector<std::string> usernameRule(std::string_view username);
std::vector<std::string> passwordRule(std::string_view password);
bool isEmail(std::string_view email);
// Lower case; for gmail.com addresses the dots of the local part are dropped too.
std::string normaliseEmail(std::string_view email);
// A user name, or text holding an e-mail address.
bool isSignInName(std::string_view name);
// Text that a mail reader would show as a link: a scheme (https://), www., or a host name under a
// common top-level domain. Names that go into e-mails must not carry one.
bool containsLink(std::string_view text);
// A name as it goes into an e-mail: at most 80 characters, and nothing when it carries a link.
std::string nameForMail(std::string_view name);

// Sign-up: at least 6 characters, then ERR_WEAK_PASSWORD without a special character and a digit.
std::vector<std::string> signUpPasswordRule(std::string_view password);

}  // namespace fx::auth
