#pragma once
// Files kept in the data folder (uploaded media and the like). A file shows under its name only once it
// is whole: it is written under a hidden temporary name in the same folder, flushed to disk, then
// renamed, so a writer that dies half-way leaves nothing a reader can see. Names are made here (a new
// uuid and an extension), never taken from a client.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fx {

class FileStore {
 public:
  explicit FileStore(std::filesystem::path root);

  // One file being written; it is removed unless commit() is called.
  class Writer {
   public:
    Writer(Writer&& other) noexcept;
    Writer& operator=(Writer&&) = delete;
    ~Writer();
    void write(std::string_view bytes);
    // Flushes to disk and moves the file into place; returns its stored name.
    std::string commit();

   private:
    friend class FileStore;
    Writer(std::filesystem::path temp, std::filesystem::path final, std::string name);
    int fd_ = -1;
    std::filesystem::path temp_, final_;
    std::string name_;
  };

  // folder: a path relative to the store ("media/0190..."), of letters, digits, '-' and '_' between
  // slashes; extension: up to 10 letters or digits, or empty. Anything else is a programming error
  // (std::invalid_argument).
  Writer create(std::string_view folder, std::string_view extension);
  // create(), write() and commit() in one.
  std::string put(std::string_view folder, std::string_view extension, std::string_view bytes);

  // The file of a stored name; nothing for a name the store cannot have made (hidden parts, "..",
  // absolute paths) or one that does not exist.
  std::optional<std::filesystem::path> find(std::string_view name) const;
  bool remove(std::string_view name);
  // A whole folder of the store and everything in it (a workspace's files when it is deleted).
  bool removeFolder(std::string_view folder);
  // Deletes temporary files older than `age` under the store, left by writers that died; returns how
  // many. Younger ones may belong to a writer still at work (in this or another server).
  std::size_t sweep(std::chrono::seconds age = std::chrono::hours(1)) const;

  static constexpr std::string_view kTempPrefix = ".tmp-";

 private:
  std::filesystem::path root_;
};

}  // namespace fx
