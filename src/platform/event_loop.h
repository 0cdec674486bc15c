#pragma once
// The window event loop: one thread owns the windows and web views; other threads post work to it.
#include <functional>
#include <stdexcept>
#include <string>

namespace fx::shell::platform {

// A failure that ends the program with its message.
class Fatal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Connects to the window system under the program's identifier (what the desktop groups its windows
// by, and the name of the program's icon) and display name; throws Fatal when that is impossible.
void initialise(const std::string& identifier, const std::string& name);

// Runs the loop until quit() is called.
void run();
void quit();

// Runs `work` on the loop's thread; callable from any thread.
void post(std::function<void()> work);

// Hands a URL to the system's default handler, or to `command` (a program given the URL as its one
// argument) when it is not empty. Throws std::runtime_error when nothing could be started.
void openUrl(const std::string& url, const std::string& command);

}  // namespace fx::shell::platform
