// Windows: the package is an installer, run in passive mode (progress shown, no questions) with a
// request to start the program again once it is done; the running program then exits so its files
// can be replaced. Built only on Windows. Our installers read the request as the public property
// FERROVEXRELAUNCH=1 (.msi) or the /relaunch switch (.exe, whose /passive switch matches msiexec's).
#include "platform/installer.h"

#include "updater/update_error.h"

#include <windows.h>
#include <shellapi.h>

#include <fstream>
#include <string>

namespace fx::shell::platform {
namespace {

std::wstring widen(std::string_view s) {
  std::wstring w(MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), static_cast<int>(w.size()));
  return w;
}

// The installer's file name: the last segment of the URL's path.
std::string fileName(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  const auto slash = url.rfind('/');
  return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

bool endsWithNoCase(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         _strnicmp(s.c_str() + s.size() - suffix.size(), suffix.data(), suffix.size()) == 0;
}

void start(const std::wstring& program, const std::wstring& arguments) {
  SHELLEXECUTEINFOW info{sizeof info};
  info.fMask = SEE_MASK_NOASYNC;
  info.lpFile = program.c_str();
  info.lpParameters = arguments.c_str();
  info.nShow = SW_SHOW;
  if (!ShellExecuteExW(&info))
    throw updater::UpdateError("the installer could not be started (error " + std::to_string(GetLastError()) + ")");
}

}  // namespace

void installPackage(std::string_view package, std::string_view url, const std::filesystem::path&) {
  const auto name = fileName(url);
  const bool msi = endsWithNoCase(name, ".msi");
  if (!msi && !endsWithNoCase(name, ".exe")) throw updater::UpdateError("the update is neither an .msi nor an .exe installer");

  const auto dir = std::filesystem::temp_directory_path() / "ferrovex-update";
  std::filesystem::create_directories(dir);
  const auto file = dir / std::filesystem::path(widen(name));
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(package.data(), static_cast<std::streamsize>(package.size()));
    if (!out) throw updater::UpdateError("the installer could not be written to " + file.string());
  }

  if (msi) {
    wchar_t system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) throw updater::UpdateError("the system folder could not be found");
    start(std::wstring(system) + L"\\msiexec.exe", L"/i \"" + file.wstring() + L"\" /passive FERROVEXRELAUNCH=1");
  } else {
    start(file.wstring(), L"/passive /relaunch");
  }
  ExitProcess(0);
}

}  // namespace fx::shell::platform
