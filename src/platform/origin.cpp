#include "platform/origin.h"

#include <boost/url/parse.hpp>

#include <algorithm>
#include <cctype>

namespace fx::shell::platform {

std::string originOf(std::string_view url) {
  const auto u = boost::urls::parse_uri(url);
  if (!u || !u->has_authority() || u->host().empty()) return {};
  std::string origin = std::string(u->scheme()) + "://" + std::string(u->encoded_host());
  if (u->has_port()) origin += ":" + std::string(u->port());
  std::transform(origin.begin(), origin.end(), origin.begin(), [](unsigned char c) { return std::tolower(c); });
  return origin;
}

}  // namespace fx::shell::platform
