#pragma once
// Small helpers for the shell's tests: files, folders and commands.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fx::shell::test {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& content, bool executable = false);

// Runs a program (no shell) and returns its standard output; throws with its error output when it fails.
std::string run(const std::vector<std::string>& argv);

std::string base64(const std::string& data);
std::string unbase64(const std::string& text);

}  // namespace fx::shell::test
