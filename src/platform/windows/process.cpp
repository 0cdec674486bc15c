// Windows: the running program and starting it again. Built only on Windows.
#include "platform/process.h"

#include <windows.h>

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
