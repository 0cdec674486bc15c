/*
 * Gathers what a Shell needs into plain structs: fixed values from the build configuration,
 * directories and program path from the platform, and two overrides from the environment.
 */
#include "app/settings.h"

#include "app/build_config.h"
#include "platform/process.h"

namespace fx::shell {

platform::WindowSpec mainWindow() {
  platform::WindowSpec w;
  w.label = "main";
  w.title = std::string(build::kProductName);
  w.width = 1280;
  w.height = 800;
  w.minWidth = 800;
  w.minHeight = 600;
  // Stays hidden until the page calls show_window.
  w.visible = false;
  w.resizable = true;
  w.decorations = true;
  return w;
}

ShellSettings programSettings() {
  ShellSettings s;
  s.window = mainWindow();
  // Only a pointer is kept, so the table must outlive the shell that uses these settings.
  s.assets = &assets::embeddedAssets();
  s.scheme = std::string(build::kScheme);
  s.origin = std::string(build::kOrigin);
  s.entryPage = std::string(build::kEntryPage);
  s.contentSecurityPolicy = std::string(build::kContentSecurityPolicy);
  s.updater = {std::string(build::kUpdateEndpoint), std::string(build::kUpdatePublicKey), std::string(build::kVersion),
               std::string(platform::kTarget),      std::string(platform::kArch),           platform::currentProgram(),
               {}};
  s.dataDir = platform::dataDirectory(build::kIdentifier);
  s.cacheDir = platform::cacheDirectory(build::kIdentifier);
  s.urlOpener = platform::environmentText("FERROVEX_URL_OPENER").value_or("");
  // Presence alone counts: FERROVEX_DEBUG=0 also opens the developer tools.
  s.debug = platform::environmentText("FERROVEX_DEBUG").has_value();
  return s;
}

}  // namespace fx::shell
