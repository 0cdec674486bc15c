// The caller's address behind load balancers: only trusted ones are believed about who called.
#include "http/message.h"

#include <gtest/gtest.h>

namespace fx::http {
namespace {

TEST(Request, ClientAddressBelievesOnlyTrustedProxies) {
  const std::set<std::string, std::less<>> trusted{"10.0.0.2", "10.0.0.3"};
  struct Case { const char* peer; const char* forwarded; const char* expected; };
  const Case cases[] = {
      {"203.0.113.9", nullptr, "203.0.113.9"},                      // no proxy
      {"203.0.113.9", "198.51.100.1", "203.0.113.9"},               // a caller claiming to be someone else
      {"10.0.0.2", "198.51.100.1", "198.51.100.1"},                 // behind the load balancer
      {"10.0.0.2", "6.6.6.6, 198.51.100.1", "198.51.100.1"},        // a forged first hop is not believed
      {"10.0.0.2", "198.51.100.1, 10.0.0.3", "198.51.100.1"},       // two trusted proxies in a row
      {"10.0.0.2", " , 10.0.0.3", "10.0.0.2"},                      // nothing but proxies: the peer
      {"10.0.0.2", nullptr, "10.0.0.2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.peer) + " / " + (c.forwarded ? c.forwarded : "-"));
    Request r;
    r.peer = c.peer;
    if (c.forwarded) r.headers["X-Forwarded-For"] = c.forwarded;
    EXPECT_EQ(r.clientAddress(trusted), c.expected);
  }
}

}  // namespace
}  // namespace fx::http
