/*
 * Stores, finds and deletes files below one root folder using POSIX calls. create() validates its
 * arguments and returns a Writer that owns an open temporary file; commit() gives that file its
 * final name and returns the relative name that find() and remove() accept. The Writer's state is
 * its descriptor: -1 means committed or moved from, and the destructor then has nothing to clean
 * up. sweep() collects temporary files whose Writer was never destroyed.
 */
#include "core/file_store.h"

#include "core/ids.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace fx {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& p) {
  throw std::system_error(errno, std::generic_category(), what + " " + p.string());
}

// The cast is needed because isalnum is undefined for negative char values.
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

// Relative, and every segment a plain name: no "..", no hidden (temporary) names, no empty segments.
bool safeRelative(std::string_view path, bool allowDot) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    // The last segment has no slash after it, so the end of the path stands in. For media/a1 the
    // segments are media and a1, and start then becomes 9, past the size of 8, which ends the
    // loop.
    const auto slash = std::min(path.find('/', start), path.size());
    const auto seg = path.substr(start, slash - start);
    if (seg.empty() || seg.front() == '.' || seg.back() == '.') return false;
    for (char c : seg)
      if (!isNameChar(c) && !(allowDot && c == '.')) return false;
    start = slash + 1;
  }
  return true;
}

// Makes a rename or a new file in a folder durable.
void syncFolder(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fail("cannot open folder", dir);
  const int rc = ::fsync(fd);
  ::close(fd);
  if (rc != 0) fail("cannot flush folder", dir);
}

}  // namespace

FileStore::FileStore(fs::path root) : root_(std::move(root)) {}

FileStore::Writer::Writer(fs::path temp, fs::path final, std::string name)
    : temp_(std::move(temp)), final_(std::move(final)), name_(std::move(name)) {
  // O_EXCL makes the open fail if the name exists, so two writers never share a temporary file.
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd_ < 0) fail("cannot create", temp_);
}

// Taking the descriptor and leaving -1 keeps the moved-from Writer's destructor from deleting the
// file still being written.
FileStore::Writer::Writer(Writer&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)), temp_(std::move(o.temp_)), final_(std::move(o.final_)), name_(std::move(o.name_)) {}

FileStore::Writer::~Writer() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(temp_.c_str());
}

void FileStore::Writer::write(std::string_view bytes) {
  if (fd_ < 0) throw std::logic_error("write after commit");
  while (!bytes.empty()) {
    const auto n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", temp_);
    }
    // The system may accept fewer bytes than offered: if 4 of 10 are written, the loop goes on
    // with the remaining 6.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string FileStore::Writer::commit() {
  if (fd_ < 0) throw std::logic_error("commit twice");
  // The contents are flushed before the rename, or a power loss could leave the final name on an
  // incomplete file. If the flush fails, the descriptor is still open and the destructor removes
  // the temporary file.
  if (::fsync(fd_) != 0) fail("cannot flush", temp_);
  ::close(std::exchange(fd_, -1));
  if (::rename(temp_.c_str(), final_.c_str()) != 0) {
    // The descriptor is already -1 here, so the destructor will not delete the temporary file and
    // it is done by hand. unlink may change errno, so the rename's error is kept for fail().
    const int e = errno;
    ::unlink(temp_.c_str());
    errno = e;
    fail("cannot move into place", final_);
  }
  syncFolder(final_.parent_path());
  return name_;
}

FileStore::Writer FileStore::create(std::string_view folder, std::string_view extension) {
  if (!safeRelative(folder, false)) throw std::invalid_argument("file store folder: " + std::string(folder));
  // all_of is true for an empty range, so an empty extension passes.
  if (extension.size() > 10 || !std::all_of(extension.begin(), extension.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c));
      }))
    throw std::invalid_argument("file store extension: " + std::string(extension));
  const auto dir = root_ / folder;
  fs::create_directories(dir);
  const auto id = newUuid();
  const auto file = extension.empty() ? id : id + "." + std::string(extension);
  // For folder media and extension png, the temporary file is .tmp- plus the uuid, and the stored
  // name is media/, the uuid and .png. Sharing a folder keeps the rename within one file system,
  // where it is atomic.
  return Writer(dir / (std::string(kTempPrefix) + id), dir / file, std::string(folder) + "/" + file);
}

std::string FileStore::put(std::string_view folder, std::string_view extension, std::string_view bytes) {
  auto w = create(folder, extension);
  // If this throws, the Writer's destructor removes the temporary file.
  w.write(bytes);
  return w.commit();
}

std::optional<fs::path> FileStore::find(std::string_view name) const {
  if (!safeRelative(name, true)) return std::nullopt;
  auto p = root_ / name;
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  return p;
}

bool FileStore::remove(std::string_view name) {
  const auto p = find(name);
  return p && ::unlink(p->c_str()) == 0;
}

bool FileStore::removeFolder(std::string_view folder) {
  if (!safeRelative(folder, false)) return false;
  std::error_code ec;
  // A folder that does not exist is no error, so the answer is still true. The root itself cannot
  // be named, since an empty path is refused above.
  fs::remove_all(root_ / folder, ec);
  return !ec;
}

std::size_t FileStore::sweep(std::chrono::seconds age) const {
  std::size_t removed = 0;
  std::error_code ec;
  const auto cutoff = fs::file_time_type::clock::now() - age;
  // A missing root or a folder that cannot be read ends the walk with the count so far instead of
  // throwing. Each increment sets ec anew, so trouble with a single file does not stop it.
  for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec) || !it->path().filename().string().starts_with(kTempPrefix)) continue;
    if (it->last_write_time(ec) <= cutoff && fs::remove(it->path(), ec)) ++removed;
  }
  return removed;
}

}  // namespace fx
