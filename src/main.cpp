// ferrovex: the desktop program. Composition only: settings, the shell, its event loop, relaunch.
#include "app/build_config.h"
#include "app/licences.h"
#include "app/settings.h"
#include "app/shell.h"
#include "platform/event_loop.h"
#include "platform/process.h"

#include <cstdio>
#include <exception>
#include <string_view>

int main(int argc, char** argv) {
  using namespace fx::shell;
  // Handled before the window system is initialised, so the notices print without a display.
  if (argc == 2 && std::string_view(argv[1]) == "--licenses") return printThirdPartyNotices();
  try {
    platform::initialise(std::string(build::kIdentifier), std::string(build::kProductName));
    auto settings = programSettings();
    // Copied out now because settings is moved into the shell below.
    const auto program = settings.updater.installedProgram;
    Shell::Exit exit;
    {
      // The inner scope destroys the shell, and so finishes its cleanup, before any relaunch.
      Shell shell(std::move(settings));
      exit = shell.run();
    }
    if (exit == Shell::Exit::relaunch) {
      platform::relaunch(program, argv);
      // Getting here means relaunch returned, which is reported as failure.
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ferrovex: %s\n", e.what());
    return 1;
  }
}
