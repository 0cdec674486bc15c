/*
 * Pins the account rules with tables of inputs: the error codes for user names and passwords, and
 * which sign-in names and emails are accepted. Codes are compared as whole vectors, so a missing
 * code, an extra one or a different order fails.
 */
#include "auth/account_rules.h"

#include <gtest/gtest.h>

namespace fx::auth {
namespace {
using Codes = std::vector<std::string>;

// The two alphabet names have 28 and 29 letters and mark the upper length limit. Outer spaces are
// trimmed before the rules apply, and "1." shows all three codes reported together.
TEST(AccountRules, Usernames) {
  const std::pair<const char*, Codes> cases[] = {
      {"john", {}},
      {"jo", {"ERR_USERNAME_LENGTH"}},
      {"1john", {"ERR_USERNAME_START_WITH_NUMBER"}},
      {"john.doe", {"ERR_USERNAME_INVALID_CHARS"}},
      {"abcdefghijklmnopqrstuvwxyzab", {}},
      {"abcdefghijklmnopqrstuvwxyzabc", {"ERR_USERNAME_LENGTH"}},
      {"  jo_-e  ", {}},
      {"1.", {"ERR_USERNAME_LENGTH", "ERR_USERNAME_INVALID_CHARS", "ERR_USERNAME_START_WITH_NUMBER"}},
  };
  for (const auto& [name, codes] : cases) EXPECT_EQ(usernameRule(name), codes) << name;
}

// Sign-up folds the missing digit and special character into one ERR_WEAK_PASSWORD, where
// passwordRule lists both.
TEST(AccountRules, Passwords) {
  EXPECT_EQ(passwordRule("abc12!"), Codes{});
  EXPECT_EQ(passwordRule("abcdef"), (Codes{"ERR_PASSWORD_SPECIAL_CHAR", "ERR_PASSWORD_NUMBER"}));
  EXPECT_EQ(passwordRule("a1!"), Codes{"ERR_PASSWORD_MIN"});
  EXPECT_EQ(signUpPasswordRule("abcdef"), Codes{"ERR_WEAK_PASSWORD"});
  EXPECT_EQ(signUpPasswordRule("ab1!"), Codes{"ERR_PASSWORD_MIN"});
  EXPECT_EQ(signUpPasswordRule("abcd1&"), Codes{});
}

TEST(AccountRules, SignInNames) {
  const std::pair<const char*, bool> cases[] = {
      {"john", true},       {"john doe", true},   {"john  doe", false}, {"john-", false},
      {"j.o_h-n d", true},  {"-john", false},     {"", false},          {"Jo.Doe@Gmail.com", true},
      {"me @x.y", false},   {"a@b.c", true},      {"john!", false},
  };
  for (const auto& [name, ok] : cases) EXPECT_EQ(isSignInName(name), ok) << name;
}

TEST(AccountRules, Emails) {
  EXPECT_TRUE(isEmail("jo@example.com"));
  EXPECT_FALSE(isEmail("jo@example"));
  EXPECT_FALSE(isEmail("jo example@x.com"));
  EXPECT_FALSE(isEmail("jo@@x.com"));
  EXPECT_FALSE(isEmail("a..b@x.com"));
  // Dots before the @ are dropped for gmail.com but kept for example.com; both are lower-cased.
  EXPECT_EQ(normaliseEmail("John.Doe@Gmail.com"), "johndoe@gmail.com");
  EXPECT_EQ(normaliseEmail("John.Doe@Example.com"), "john.doe@example.com");
}

}  // namespace
}  // namespace fx::auth
