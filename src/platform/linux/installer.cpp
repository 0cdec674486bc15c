/*
 * Swaps the installed program file for a new one without ever leaving a half-written file under
 * its name. The bytes go to a temporary file that is made executable and synced before the rename.
 * A failing step throws through fail(), and TempFile's destructor then removes what was written.
 */
#include "platform/installer.h"

#include "updater/update_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace fx::shell::platform {
namespace {

// Reads errno, so call it straight after the failing call.
[[noreturn]] void fail(const std::string& what) {
  throw updater::UpdateError("the update could not be installed: " + what + ": " + std::strerror(errno));
}

// Closes and removes the temporary file unless it was renamed into place.
struct TempFile {
  std::string path;
  int fd = -1;
  bool placed = false;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!placed && !path.empty()) ::unlink(path.c_str());
  }
};

}  // namespace

void installPackage(std::string_view package, std::string_view, const std::filesystem::path& installedProgram) {
  const auto dir = installedProgram.parent_path();
  struct stat current{};
  // Keeps the permission bits of the present file, or uses 0755 when it cannot be examined.
  const mode_t mode = ::stat(installedProgram.c_str(), &current) == 0 ? (current.st_mode & 07777) : 0755;

  TempFile tmp{(dir / ("." + installedProgram.filename().string() + ".update-XXXXXX")).string()};
  // mkstemp fills in the X's inside `tmp.path`, which gives the later rename and unlink the real
  // name.
  tmp.fd = ::mkstemp(tmp.path.data());
  if (tmp.fd < 0) {
    // No file was created, so the destructor must have nothing to unlink.
    tmp.path.clear();
    fail("cannot write in " + dir.string());
  }
  for (std::size_t done = 0; done < package.size();) {
    const auto n = ::write(tmp.fd, package.data() + done, package.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("cannot write " + tmp.path);
    done += static_cast<std::size_t>(n);
  }
  // mkstemp creates the file as 0600, so the mode has to be set; 0644 becomes 0744.
  if (::fchmod(tmp.fd, mode | S_IXUSR) != 0 || ::fsync(tmp.fd) != 0) fail("cannot prepare " + tmp.path);
  if (::rename(tmp.path.c_str(), installedProgram.c_str()) != 0) fail("cannot replace " + installedProgram.string());
  tmp.placed = true;
  // Syncing the folder makes the rename itself last through a crash. The new file is already in
  // place, so a failure here is not reported.
  if (const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY); d >= 0) {
    ::fsync(d);
    ::close(d);
  }
}

}  // namespace fx::shell::platform
