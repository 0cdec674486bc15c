#pragma once
// The desktop program: its window, the files it serves, the commands it answers and its updater.
#include "assets/asset_table.h"
#include "platform/web_window.h"
#include "updater/updater.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace fx::shell {

class Commands;
class UpdateJobs;

struct ShellSettings {
  platform::WindowSpec window;
  const assets::AssetTable* assets = nullptr;
  std::string scheme;    // "ferrovex"
  std::string origin;    // "ferrovex://localhost"
  std::string entryPage; // "index.html"
  std::string contentSecurityPolicy;
  updater::Config updater;
  std::filesystem::path dataDir, cacheDir;
  std::string urlOpener;  // a program given each external URL instead of the system's handler
  bool debug = false;     // open the developer tools at start
};

class Shell {
 public:
  enum class Exit { closed, relaunch };

  // Builds the facilities (link opener, updater, process control), creates the window hidden with its
  // entry page, then runs the set-up step. Throws platform::Fatal when set-up cannot find the main window.
  explicit Shell(ShellSettings settings);
  ~Shell();

  // Runs the event loop until the window is closed or the interface asks for a restart.
  Exit run();
  // How the program is ending, once it is.
  std::optional<Exit> ended() const { return exit_; }

  platform::WebWindow& window(const std::string& label);
  const ShellSettings& settings() const { return settings_; }

  // Process control, for the commands.
  void requestRelaunch();

 private:
  void setUp();

  ShellSettings settings_;
  // Destroyed in reverse: the commands, then the updater's workers, then the windows they act on.
  std::map<std::string, std::unique_ptr<platform::WebWindow>, std::less<>> windows_;
  std::unique_ptr<UpdateJobs> updates_;
  std::unique_ptr<Commands> commands_;
  std::optional<Exit> exit_;
  bool running_ = false;
};

}  // namespace fx::shell
