#pragma once
// The fixed list of commands the interface may call through the bridge.
#include "platform/web_window.h"

#include <string>

namespace fx::shell {

class Shell;
class UpdateJobs;

class Commands {
 public:
  Commands(Shell& shell, UpdateJobs& updates) : shell_(shell), updates_(updates) {}

  // Answers one call from `window`'s page; a command not in the list is refused.
  void dispatch(platform::WebWindow& window, platform::BridgeCall call);

  // The link opener: hands an http(s), mailto or tel URL to the system's handler (or the configured
  // opener program). Throws std::runtime_error for anything else.
  void openUrl(const std::string& url);

 private:
  Shell& shell_;
  UpdateJobs& updates_;
};

}  // namespace fx::shell
