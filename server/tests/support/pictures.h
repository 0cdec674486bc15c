#pragma once
// Files the tests make and read: pictures drawn with ImageMagick or zint, whatever their bytes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace fx::test {

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs a picture-making command whose output is OUT (in `dir`, named `name`), and answers its bytes.
inline std::string picture(const std::filesystem::path& dir, const std::string& name, const std::string& command) {
  std::filesystem::create_directories(dir);
  const auto out = dir / name;
  std::string cmd = command;
  for (auto at = cmd.find("OUT"); at != std::string::npos; at = cmd.find("OUT", at + 1)) cmd.replace(at, 3, out.string());
  if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("could not make " + name + ": " + cmd);
  return readFile(out);
}

}  // namespace fx::test
