/*
 * Wraps files, temporary folders, child processes and base64 for the tests, on top of GLib and the
 * standard library. Buffers allocated by GLib are copied into strings and freed before a function
 * returns or throws.
 */
#include "support/tools.h"

#include <glib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fx::shell::test {

TempDir::TempDir() {
  // `g_mkdtemp` replaces the X's in place, so it needs a writable string, which then holds the
  // real name.
  std::string templ = (std::filesystem::temp_directory_path() / "ferrovex-shell-XXXXXX").string();
  if (!g_mkdtemp(templ.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = templ;
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// A file that cannot be opened reads as an empty string; `ShellHarness::opened` relies on this
// before any link was opened.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const std::filesystem::path& p, const std::string& content, bool executable) {
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the content is written before the
  // permissions change.
  std::ofstream(p, std::ios::binary | std::ios::trunc) << content;
  if (executable)
    std::filesystem::permissions(p, std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                        std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
}

std::string run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  gchar *out = nullptr, *err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const bool started = g_spawn_sync(nullptr, args.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err,
                                    &status, &error);
  std::string output = out ? out : "", errors = err ? err : "";
  g_free(out);
  g_free(err);
  if (!started) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error(argv[0] + " could not start: " + message);
  }
  // A non-zero exit and a death by signal both count as failure.
  if (!g_spawn_check_wait_status(status, nullptr)) throw std::runtime_error(argv[0] + " failed: " + errors);
  return output;
}

std::string base64(const std::string& data) {
  gchar* text = g_base64_encode(reinterpret_cast<const guchar*>(data.data()), data.size());
  std::string out(text);
  g_free(text);
  return out;
}

}  // namespace fx::shell::test

namespace fx::shell::test {

std::string unbase64(const std::string& text) {
  gsize n = 0;
  // The length comes from `n`, because decoded data may contain zero bytes.
  guchar* raw = g_base64_decode(text.c_str(), &n);
  std::string out(reinterpret_cast<char*>(raw), n);
  g_free(raw);
  return out;
}

}  // namespace fx::shell::test
