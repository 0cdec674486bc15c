#pragma once
// The one way the updater fails: a message the interface may show or log.
#include <stdexcept>
#include <string>

namespace fx::shell::updater {

class UpdateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace fx::shell::updater
