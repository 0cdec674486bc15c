/*
 * Answers where the program and its per-application folders are, reads the environment, and starts
 * the program again by replacing the process image. The folder functions only build paths and
 * create nothing.
 */
#include "platform/process.h"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fx::shell::platform {

std::filesystem::path currentProgram() {
  // The static keeps the first answer. Once the file is renamed over, the link's target reads as
  // the old path with " (deleted)" added, which no longer resolves.
  static const auto program = std::filesystem::canonical("/proc/self/exe");
  return program;
}

std::filesystem::path dataDirectory(std::string_view identifier) {
  return std::filesystem::path(g_get_user_data_dir()) / identifier;
}

std::filesystem::path cacheDirectory(std::string_view identifier) {
  return std::filesystem::path(g_get_user_cache_dir()) / identifier;
}

std::optional<std::string> environmentText(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !g_utf8_validate(value, -1, nullptr)) return std::nullopt;
  return std::string(value);
}

std::string relaunchProblem(const std::filesystem::path& program) {
  if (::access(program.c_str(), X_OK) != 0) return program.string() + " cannot be started: " + std::strerror(errno);
  return {};
}

void relaunch(const std::filesystem::path& program, char** argv) {
  ::execv(program.c_str(), argv);
  std::fprintf(stderr, "ferrovex: could not start %s again: %s\n", program.c_str(), std::strerror(errno));
}

}  // namespace fx::shell::platform
