/*
 * Counts a hit for a key in the current window and throws once the count passes the limit.
 * Counting is a single upsert, so servers hitting the same key at once lose no count.
 */
#include "auth/rate_limit.h"

#include "core/crypto.h"
#include "core/error.h"
#include "core/time.h"

#include <boost/json.hpp>
#include <sodium.h>

namespace fx::auth {
namespace {
constexpr std::string_view kHit =
    "INSERT INTO rate_limits (key, window_start, hits) VALUES (:key, :window, 1) "
    "ON CONFLICT (key, window_start) DO UPDATE SET hits = rate_limits.hits + 1 RETURNING hits";
constexpr std::string_view kPrune = "DELETE FROM rate_limits WHERE window_start < :before";
}  // namespace

void RateLimiter::hit(const std::string& key, Limit limit) {
  if (!enabled_) return;
  const auto now = nowMs() / 1000;
  // Rounds down to the window's start: at 1000 with 300-second windows, 1000 - 100 = 900, and
  // retryAfter is 900 + 300 - 1000 = 200.
  const auto window = now - now % limit.windowSeconds;
  auto c = db_.lease();
  // Keys may hold names typed by anyone: store a digest only.
  const auto hits = c.insert(kHit, {{"key", crypto::sha256Hex(key)}, {"window", window}});
  // About one call in 200 clears windows that began over a day ago; the cut-off must stay longer
  // than the longest window in use.
  if (randombytes_uniform(200) == 0) c.exec(kPrune, {{"before", now - 86400}});
  if (hits > limit.attempts)
    throw ApiError(ErrorType::RATE_LIMIT, "ERR_TOO_MANY_REQUESTS",
                   boost::json::object{{"retryAfter", window + limit.windowSeconds - now}});
}

}  // namespace fx::auth
