#pragma once
// A real shell in the test process: its window on the X server the tests run under, its pages from a
// table of test files, its external links written to a file instead of reaching a browser.
#include "app/shell.h"
#include "support/tools.h"

#include <boost/json/value.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace fx::shell::test {

using namespace std::chrono_literals;
using Files = std::map<std::string, std::string>;

// An asset table built at run time from plain files, compressed as the build does.
class TestAssets {
 public:
  explicit TestAssets(const Files& files);
  const assets::AssetTable& table() const { return *table_; }

 private:
  std::vector<std::string> paths_;
  std::string blob_;
  std::vector<assets::AssetEntry> entries_;
  std::unique_ptr<assets::AssetTable> table_;
};

// Iterates the event loop until `done` holds; false when `timeout` passes first.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 15s);
void pumpFor(std::chrono::milliseconds duration);

class ShellHarness {
 public:
  // `tweak` adjusts the settings (updater, data folder, label...) before the shell is built.
  explicit ShellHarness(const Files& files, const std::function<void(ShellSettings&)>& tweak = {});
  ~ShellHarness();

  Shell& shell() { return *shell_; }
  platform::WebWindow& window() { return shell_->window(settings_.window.label); }
  GtkWindow* gtkWindow();
  WebKitWebView* webView();
  const ShellSettings& settings() const { return settings_; }

  // Waits until the page at `url` (or the entry page) has loaded.
  void waitLoaded(const std::string& urlPrefix = "ferrovex://localhost/");
  // Runs `body` as an async function in the page and answers its result as JSON (undefined: null).
  // Throws std::runtime_error with the script's error message when it throws or rejects.
  boost::json::value js(const std::string& body);
  std::string uri();

  bool devToolsOpen();
  // The URLs handed to the opener so far, once `count` of them have arrived (or the timeout passed).
  std::vector<std::string> opened(std::size_t count, std::chrono::milliseconds timeout = 5s);
  void forgetOpened();

 private:
  TempDir dir_;
  std::unique_ptr<TestAssets> assets_;
  ShellSettings settings_;
  std::unique_ptr<Shell> shell_;
};

}  // namespace fx::shell::test
