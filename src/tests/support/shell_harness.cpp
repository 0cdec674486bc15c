/*
 * Runs a real shell inside the test process and lets tests wait on it. Test files are packed into
 * an asset table, the settings point at a temporary folder, and the shell is built from both.
 * Nothing in the window advances by itself: page loads and script results arrive only while
 * `pumpUntil` iterates the main context, so the waiting methods go through it. Opened links pass
 * through a small script into a text file, which is read back from disk.
 */
#include "support/shell_harness.h"

#include "app/settings.h"
#include "assets/brotli.h"
#include "platform/gtk/native.h"

#include <boost/json/parse.hpp>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fx::shell::test {

TestAssets::TestAssets(const Files& files) {
  for (const auto& [path, content] : files) {
    const auto packed = assets::compress(content);
    paths_.push_back(path);
    // The offset is the blob's size before this file is appended: files packed to 10 and 7 bytes
    // start at 0 and 10.
    entries_.push_back({{}, blob_.size(), packed.size(), content.size()});
    blob_ += packed;
  }
  // Paths are assigned in a second pass, once `paths_` has stopped growing and its strings no
  // longer move.
  for (std::size_t i = 0; i < paths_.size(); ++i) entries_[i].path = paths_[i];  // files are sorted by path
  table_ = std::make_unique<assets::AssetTable>(entries_, blob_);
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is checked before the deadline, so one that already holds succeeds even with a
  // zero timeout.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Sleeps only when no event was ready, so pending work is handled without delay.
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(2ms);
  }
  return true;
}

void pumpFor(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  // The extra second lets the condition end the wait rather than the timeout.
  pumpUntil([&] { return std::chrono::steady_clock::now() > end; }, duration + 1s);
}

namespace {

// The program's settings, with the test's files, folders and opener, and an updater that reaches
// nothing unless a test points it somewhere.
ShellSettings testSettings(const TempDir& dir, const assets::AssetTable& table) {
  auto s = programSettings();
  s.assets = &table;
  s.updater.endpoint = "https://127.0.0.1:9/updates/{{target}}/{{arch}}/{{current_version}}";
  s.updater.publicKey.clear();
  s.updater.installedProgram = dir / "installed" / "ferrovex";
  s.dataDir = dir / "data";
  s.cacheDir = dir / "cache";
  s.urlOpener = (dir / "opener").string();
  // The opener appends its first argument as one line to the file that `opened` reads.
  writeFile(s.urlOpener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + (dir / "opened.txt").string() + "'\n", true);
  s.debug = false;
  return s;
}

}  // namespace

ShellHarness::ShellHarness(const Files& files, const std::function<void(ShellSettings&)>& tweak)
    : assets_(std::make_unique<TestAssets>(files)), settings_(testSettings(dir_, assets_->table())) {
  // The last moment to change settings, as the shell is built from them next.
  if (tweak) tweak(settings_);
  shell_ = std::make_unique<Shell>(settings_);
}

ShellHarness::~ShellHarness() {
  // The shell goes first, while the settings, assets and folder it was built with still exist.
  shell_.reset();
  pumpFor(50ms);  // lets the toolkit finish tearing the window down
}

GtkWindow* ShellHarness::gtkWindow() { return window().native().window.get(); }
WebKitWebView* ShellHarness::webView() { return window().native().view.get(); }

std::string ShellHarness::uri() {
  const char* u = webkit_web_view_get_uri(webView());
  return u ? u : "";
}

void ShellHarness::waitLoaded(const std::string& urlPrefix) {
  const bool loaded = pumpUntil([&] { return uri().starts_with(urlPrefix) && !webkit_web_view_is_loading(webView()); });
  if (!loaded) throw std::runtime_error("the page did not load: " + uri());
}

boost::json::value ShellHarness::js(const std::string& body) {
  struct Outcome {
    bool done = false;
    std::string json = "null", error;
  } outcome;
  // Returns at once; the callback fills `outcome` later, from within the pumping below.
  webkit_web_view_call_async_javascript_function(
      webView(), body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        auto& o = *static_cast<Outcome*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
        if (error) {
          o.error = error->message;
          g_error_free(error);
        } else if (value) {
          // An undefined result has no JSON text, so the initial "null" stays.
          if (gchar* text = jsc_value_to_json(value, 0)) {
            o.json = text;
            g_free(text);
          }
          g_object_unref(value);
        }
        o.done = true;
      },
      &outcome);
  if (!pumpUntil([&] { return outcome.done; }, 30s)) throw std::runtime_error("the script did not finish: " + body);
  if (!outcome.error.empty()) throw std::runtime_error(outcome.error);
  return boost::json::parse(outcome.json);
}

// Removing a file that does not exist is no error, so this also works before the first link.
void ShellHarness::forgetOpened() { std::filesystem::remove(dir_ / "opened.txt"); }

bool ShellHarness::devToolsOpen() {
  return webkit_web_inspector_get_web_view(webkit_web_view_get_inspector(webView())) != nullptr;
}

std::vector<std::string> ShellHarness::opened(std::size_t count, std::chrono::milliseconds timeout) {
  std::vector<std::string> urls;
  pumpUntil(
      [&] {
        // Each check reads the file from its start, so the previous lines are dropped. With a
        // `count` of 0 the first check is enough.
        urls.clear();
        std::istringstream in(readFile(dir_ / "opened.txt"));
        for (std::string line; std::getline(in, line);) urls.push_back(line);
        return urls.size() >= count;
      },
      timeout);
  return urls;
}

}  // namespace fx::shell::test
