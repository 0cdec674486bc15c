/*
 * Ties the window to the served assets, the commands and the updater, then runs the event loop and
 * reports how it ended. The window reaches the rest through callbacks set up in the constructor.
 * Closing and relaunching both record their outcome in exit_ and stop the loop only if it is
 * running.
 */
#include "app/shell.h"

#include "app/commands.h"
#include "app/update_jobs.h"
#include "assets/serve.h"
#include "platform/event_loop.h"

#include <cstdio>

namespace fx::shell {

Shell::Shell(ShellSettings settings) : settings_(std::move(settings)) {
  // The facilities, in order: link opener (part of the commands), updater, process control.
  updates_ = std::make_unique<UpdateJobs>(settings_.updater);
  commands_ = std::make_unique<Commands>(*this, *updates_);

  const auto label = settings_.window.label;
  platform::WebOptions web;
  web.scheme = settings_.scheme;
  web.origin = settings_.origin;
  web.entryUrl = settings_.origin + "/" + settings_.entryPage;
  web.dataDir = settings_.dataDir;
  web.cacheDir = settings_.cacheDir;
  web.serve = [this](std::string_view path) {
    return assets::serve(*settings_.assets, path, settings_.contentSecurityPolicy);
  };
  // The window is looked up at each call, because it does not exist yet when this callback is
  // made.
  web.call = [this, label](platform::BridgeCall call) { commands_->dispatch(window(label), std::move(call)); };
  web.openLink = [this](const std::string& url) {
    try {
      commands_->openUrl(url);
    } catch (const std::exception& e) {
      // A clicked link has no bridge call to reject, so a refusal is only printed.
      std::fprintf(stderr, "ferrovex: %s\n", e.what());
    }
  };
  web.closed = [this] {
    exit_ = Exit::closed;
    if (running_) platform::quit();
  };
  windows_.emplace(label, std::make_unique<platform::WebWindow>(settings_.window, std::move(web)));
  setUp();
}

Shell::~Shell() = default;

// Runs once the window exists: the main window must be there; FERROVEX_DEBUG opens its developer tools.
void Shell::setUp() {
  auto& main = window("main");
  if (settings_.debug) main.openDevTools();
}

platform::WebWindow& Shell::window(const std::string& label) {
  const auto it = windows_.find(label);
  if (it == windows_.end()) throw platform::Fatal("the window \"" + label + "\" does not exist");
  return *it->second;
}

Shell::Exit Shell::run() {
  // If the outcome was recorded before the loop started, no quit was sent; entering the loop now
  // would wait for one.
  if (!exit_) {
    running_ = true;
    platform::run();
    running_ = false;
  }
  return exit_.value_or(Exit::closed);
}

void Shell::requestRelaunch() {
  exit_ = Exit::relaunch;
  if (running_) platform::quit();
}

}  // namespace fx::shell
