#pragma once
// The running program: where it is installed, what it runs on, and starting it again.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fx::shell::platform {

#if defined(_WIN32)
inline constexpr std::string_view kTarget = "windows";
#else
inline constexpr std::string_view kTarget = "linux";
#endif
#if defined(__x86_64__) || defined(_M_X64)
inline constexpr std::string_view kArch = "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
inline constexpr std::string_view kArch = "aarch64";
#else
inline constexpr std::string_view kArch = "unknown";
#endif

// The installed program file of this process (read once at start, before any update replaces it).
std::filesystem::path currentProgram();

// Where the program keeps its own data (web storage) and its caches, per application identifier.
std::filesystem::path dataDirectory(std::string_view identifier);
std::filesystem::path cacheDirectory(std::string_view identifier);

// An environment variable holding valid text (any value, even empty); nullopt when it is absent or
// not valid text.
std::optional<std::string> environmentText(const char* name);

// Whether `program` can be started again; the reason when it cannot.
std::string relaunchProblem(const std::filesystem::path& program);

// Replaces this process with a new run of `program`, with the same arguments. Returns only when that
// fails (the reason is printed).
void relaunch(const std::filesystem::path& program, char** argv);

}  // namespace fx::shell::platform
