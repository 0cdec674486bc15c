// Windows: the running program and starting it again. Built only on Windows.
#include "platform/process.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

namespace fx::shell::platform {

std::filesystem::path currentProgram() {
  static const auto program = [] {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return std::filesystem::path(path);
  }();
  return program;
}

namespace {

// The user's local application data folder (not roaming: web storage and caches stay on the machine).
std::filesystem::path localAppData() {
  PWSTR folder = nullptr;
  std::filesystem::path out;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder))) out = folder;
  CoTaskMemFree(folder);
  return out.empty() ? std::filesystem::temp_directory_path() : out;
}

}  // namespace

std::filesystem::path dataDirectory(std::string_view identifier) { return localAppData() / identifier; }

std::filesystem::path cacheDirectory(std::string_view identifier) { return localAppData() / identifier / "cache"; }

std::optional<std::string> environmentText(const char* name) {
  const std::wstring wide(name, name + std::char_traits<char>::length(name));  // our names are ASCII
  SetLastError(ERROR_SUCCESS);  // an empty variable also answers 0
  const DWORD size = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  if (size == 0) return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::string>("");
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(wide.c_str(), value.data(), size));
  if (value.empty()) return std::string();
  // Text that is not valid UTF-16 (a lone surrogate) counts as absent, as invalid UTF-8 does on Linux.
  const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, value.data(), static_cast<int>(value.size()),
                                        nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::nullopt;
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, value.data(), static_cast<int>(value.size()), out.data(), bytes,
                      nullptr, nullptr);
  return out;
}

std::string relaunchProblem(const std::filesystem::path& program) {
  if (!std::filesystem::exists(program)) return program.string() + " cannot be started: it does not exist";
  return {};
}

void relaunch(const std::filesystem::path& program, char**) {
  // The same command line: it already starts with the program.
  std::wstring commandLine = GetCommandLineW();
  STARTUPINFOW si{sizeof si};
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    std::fprintf(stderr, "ferrovex: could not start %ls again (error %lu)\n", program.c_str(), GetLastError());
    return;
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  ExitProcess(0);
}

}  // namespace fx::shell::platform
