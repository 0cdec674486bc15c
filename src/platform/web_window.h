#pragma once
// A window holding one web view: the interface's files come from the shell's own scheme, its calls
// arrive on the bridge, and the shell's page scripts (link interception, developer-tools key) run in
// every page it serves. Each operating system implements it; this one is on GTK 4 + WebKitGTK 6.
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fx::shell::platform {

struct WindowSpec {
  std::string label;
  std::string title;
  int width = 0, height = 0;        // initial inner size, logical pixels
  int minWidth = 0, minHeight = 0;  // minimum inner size; no maximum
  bool visible = false;             // false: created hidden, shown by show()
  bool resizable = true;
  bool decorations = true;
};

// One answer of the shell's scheme.
struct Served {
  int status = 200;
  std::string mime;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// A command from the page, already checked to come from the shell's own origin.
struct BridgeCall {
  std::string command;
  boost::json::object args;
  std::function<void(const boost::json::value&)> resolve;  // call on the loop's thread, once
  std::function<void(const std::string&)> reject;
};

// A finished PDF to hand to the system's printing, and how the print dialog ended. `done(true)`: the
// job reached the printer (or the file the user chose); `done(false)`: the user closed the dialog.
// Both are called on the loop's thread, at most once; neither when the window goes first.
struct PrintRequest {
  std::string pdf;    // the document's bytes
  std::string title;  // the job's name in the print queue
  std::function<void(bool printed)> done;
  std::function<void(const std::string&)> failed;
};

struct WebOptions {
  std::string scheme;                 // "ferrovex"
  std::string origin;                 // "ferrovex://localhost": the only origin the bridge answers
  std::string entryUrl;               // loaded at creation
  std::filesystem::path dataDir;      // persistent web storage (local storage survives a restart)
  std::filesystem::path cacheDir;
  std::function<Served(std::string_view path)> serve;
  std::function<void(BridgeCall)> call;
  std::function<void(const std::string& url)> openLink;  // an external link the page script stopped
  std::function<void()> closed;       // the user closed the window
};

class WebWindow {
 public:
  WebWindow(const WindowSpec& spec, WebOptions options);
  ~WebWindow();
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  void show();
  bool visible() const;
  void openDevTools();
  // Shows the system's print dialog for `request.pdf` over this window, then sends the job.
  void printPdf(PrintRequest request);
  // Delivers `event` to the page's callback registered as `channel` (see the bridge script).
  void emit(long long channel, const boost::json::value& event);

  struct Native;  // the toolkit's objects, for the platform's own code and its tests
  Native& native();

 private:
  std::unique_ptr<Native> n_;
};

}  // namespace fx::shell::platform
