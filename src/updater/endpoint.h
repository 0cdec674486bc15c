#pragma once
// The update endpoint: a URL template whose placeholders name the running program.
#include <string>
#include <string_view>

namespace fx::shell::updater {

struct EndpointValues {
  std::string_view target;          // the operating system: "linux", "windows"
  std::string_view arch;            // the processor: "x86_64", "aarch64"
  std::string_view currentVersion;  // "0.46.0"
};

// Replaces {{target}}, {{arch}} and {{current_version}}, also written URL-encoded as %7B%7B...%7D%7D.
// Throws UpdateError unless the result is an HTTPS URL.
std::string endpointUrl(std::string_view templ, const EndpointValues& values);

}  // namespace fx::shell::updater
