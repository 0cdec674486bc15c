#pragma once
// Counts attempts per key in fixed windows, in the database so that every server of a workspace
// sees the same counts. Over the limit: RATE_LIMIT (429).
#include "db/database.h"

#include <string>

namespace fx::auth {

struct Limit {
  int attempts;
  int windowSeconds;
};

namespace limits {
inline constexpr Limit signInPerIp{30, 300};
inline constexpr Limit signInPerAccount{10, 300};  // per account and address together
inline constexpr Limit invitationsPerWorkspace{20, 3600};
inline constexpr Limit signUpPerIp{10, 3600};
inline constexpr Limit lostPasswordPerIp{10, 3600};
inline constexpr Limit lostPasswordPerName{3, 3600};
inline constexpr Limit verifyPerIp{30, 900};
}  // namespace limits

class RateLimiter {
 public:
  RateLimiter(db::Database& db, bool enabled) : db_(db), enabled_(enabled) {}
  // Counts one attempt; throws RATE_LIMIT when the key is over its limit in the current window.
  void hit(const std::string& key, Limit limit);

 private:
  db::Database& db_;
  bool enabled_;
};

}  // namespace fx::auth
