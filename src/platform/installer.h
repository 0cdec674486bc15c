#pragma once
// Installing a verified update package; each operating system has its own implementation.
#include <filesystem>
#include <string_view>

namespace fx::shell::platform {

// Linux: the package is the new program file; it replaces `installedProgram` atomically (written
// beside it, then renamed over it), and the program is relaunched by the restart command.
// Windows: the package is an .msi or .exe installer, started in passive mode with a request to start
// the program again; the running program then exits.
// Throws updater::UpdateError when the package cannot be installed.
void installPackage(std::string_view package, std::string_view url, const std::filesystem::path& installedProgram);

}  // namespace fx::shell::platform
