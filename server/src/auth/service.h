#pragma once
// Account access: sign-up, e-mail verification, password reset, sign-in, token renewal, sign-out,
// and the check of an access token on every request.
#include "auth/access_tokens.h"
#include "auth/passwords.h"
#include "auth/rate_limit.h"
#include "core/json.h"
#include "db/database.h"
#include "http/context.h"
#include "integrations/mail/queue.h"

#include <optional>
#include <string>

namespace fx::auth {

struct AuthDeps {
  db::Database& db;
  AccessTokens& tokens;
  RateLimiter& limiter;
  mail::Queue& mail;
  std::string publicUrl;
  PasswordCost cost;
};

struct SignUpInput {
  std::optional<std::string> fullname, email, password, language;
  bool newsletter = false;
};

// Creates a workspace and its first user (FULL_ADMIN), and mails the verification link.
json::object signUp(AuthDeps& d, const SignUpInput& in, const std::string& ip);
// {type: VERIFICATION | PASSWORD_RESET, needsPassword?, passwordResetToken?, user}
json::object verify(AuthDeps& d, const std::string& token, const std::string& ip);
void resetPassword(AuthDeps& d, const std::string& token, const std::optional<std::string>& password,
                   const std::string& ip);
// Mails a reset link when the name or address is known; says nothing either way.
void lostPassword(AuthDeps& d, const std::optional<std::string>& name, const std::string& ip);
// {user, account, accessToken, refreshToken}
json::object signIn(AuthDeps& d, const std::optional<std::string>& name, const std::optional<std::string>& password,
                    const std::string& ip);
// {accessToken, refreshToken}; the given refresh token can no longer be used.
json::object refresh(AuthDeps& d, const std::optional<std::string>& refreshToken);
void logout(AuthDeps& d, const Principal& p);
Principal authenticate(AuthDeps& d, const http::Request& req);

// A user name derived from an e-mail address and free in the whole system.
std::string freeUsername(db::Conn& c, const std::string& email);

}  // namespace fx::auth
