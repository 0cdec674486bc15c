// The installed program itself, started as a user would start it, observed through the X server.
#include "support/tools.h"

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>

namespace fx::shell::test {
namespace {
using namespace std::chrono_literals;

// `id` stays the hexadecimal text that xwininfo printed, ready to be passed back to xwininfo and
// xprop.
struct XWindow {
  std::string id, name;
  int width = 0, height = 0;
  std::string hints;  // WM_NORMAL_HINTS as xprop prints them
};

// The program's top-level windows that the X server shows (mapped and viewable).
std::vector<XWindow> viewableWindows() {
  std::vector<XWindow> out;
  std::istringstream children(run({"xwininfo", "-root", "-children"}));
  // A line such as `0x1c00003 "Ferrovex": (...) 1280x800+0+0 +0+0` yields the id, the name, 1280
  // and 800. A window without a name matches too, with an empty name.
  const std::regex line(R"re(^\s+(0x[0-9a-f]+) (?:"([^"]*)"|\(has no name\)).*\s(\d+)x(\d+)[+-])re");
  for (std::string l; std::getline(children, l);) {
    std::smatch m;
    if (!std::regex_search(l, m, line)) continue;
    try {
      // A window can close between the listing and these queries; `run` then throws, and the catch
      // below drops that window alone.
      if (run({"xwininfo", "-id", m[1]}).find("Map State: IsViewable") == std::string::npos) continue;
      // Windows of other programs on the same display are left out by their class, so the tests
      // can count what remains.
      if (run({"xprop", "-id", m[1], "WM_CLASS"}).find("\"app.ferrovex.desktop\"") == std::string::npos) continue;
      out.push_back({m[1], m[2], std::stoi(m[3]), std::stoi(m[4]), run({"xprop", "-id", m[1], "WM_NORMAL_HINTS"})});
    } catch (const std::runtime_error&) {
      // the window went away meanwhile
    }
  }
  return out;
}

// Runs the program as a child process for the object's lifetime, in a home folder of its own.
class Program {
 public:
  explicit Program(const std::vector<std::string>& extraEnv) {
    // This list replaces the whole environment of the child, so nothing else set for the tests
    // reaches it.
    std::vector<std::string> env = {"DISPLAY=" + std::string(g_getenv("DISPLAY")), "HOME=" + home_.path().string(),
                                    "XDG_DATA_HOME=" + (home_ / "data").string(),
                                    "XDG_CACHE_HOME=" + (home_ / "cache").string(), "PATH=/usr/bin:/bin",
                                    "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent", "NO_AT_BRIDGE=1"};
    if (const char* auth = g_getenv("XAUTHORITY")) env.push_back("XAUTHORITY=" + std::string(auth));
    // Compiled shaders are kept where the tests keep theirs: a fresh cache each run makes starts slow.
    env.push_back("MESA_SHADER_CACHE_DIR=" + (std::filesystem::path(g_get_user_cache_dir()) / "mesa_shader_cache").string());
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp, argv = {const_cast<char*>(FERROVEX_PROGRAM), nullptr};
    // The pointers refer into the strings of `env`, so they are collected only after its last
    // insertion: growing the vector later could move the strings.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    GError* error = nullptr;
    // Without the do-not-reap flag the destructor could not wait for this child. If the start
    // fails, the constructor throws and the destructor never runs, so `kill` is not called with a
    // `pid_` of 0, which would signal the tests' own process group.
    if (!g_spawn_async(nullptr, argv.data(), envp.data(), G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid_, &error))
      throw std::runtime_error(error->message);
  }
  // Waiting for the exit matters: `home_` is removed right after this body, when the program no
  // longer uses it.
  ~Program() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

 private:
  TempDir home_;
  GPid pid_ = 0;
};

// Sleeps between checks instead of running an event loop, since the observed program has its own
// process. The deadline is looked at only between calls of `done`.
bool waitFor(const std::function<bool()>& done, std::chrono::seconds timeout = 30s) {
  for (const auto end = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(200ms))
    if (done()) return true;
  return false;
}

TEST(Program, ShowsItsInterfaceInTheMainWindowAndTheInspectorWithFerrovexDebug) {
  {
    // The inner block ends this first program before the debug one starts.
    Program program({});
    std::vector<XWindow> shown;
    ASSERT_TRUE(waitFor([&] { return !(shown = viewableWindows()).empty(); }));  // the interface asked to be shown
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, "Ferrovex");
    EXPECT_EQ(shown[0].width, 1280);
    EXPECT_EQ(shown[0].height, 800);
    // What the window manager enforces when the user resizes the window.
    EXPECT_NE(shown[0].hints.find("program specified minimum size: 800 by 600"), std::string::npos) << shown[0].hints;
  }
  // A window left over from the first program would otherwise be counted among the two expected
  // below.
  ASSERT_TRUE(waitFor([] { return viewableWindows().empty(); }));
  Program debug({"FERROVEX_DEBUG=1"});
  std::vector<XWindow> shown;
  EXPECT_TRUE(waitFor([&] { return (shown = viewableWindows()).size() == 2; })) << shown.size();  // and the inspector
}

TEST(Program, WithoutADisplayItStopsWithAFatalError) {
  gchar *out = nullptr, *err = nullptr;
  gint status = 0;
  const char* argv[] = {FERROVEX_PROGRAM, nullptr};
  const char* envp[] = {"PATH=/usr/bin:/bin", "HOME=/tmp", nullptr};
  // The environment has no DISPLAY, and the call returns only once the program has exited, with
  // its error output collected in `err`.
  ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<char**>(argv), const_cast<char**>(envp), G_SPAWN_DEFAULT, nullptr, nullptr,
                           &out, &err, &status, nullptr));
  // The exit code means something only after a normal exit, so a crash by signal fails here as
  // well.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_NE(std::string(err).find("ferrovex: error while running the application"), std::string::npos) << err;
  g_free(out);
  g_free(err);
}

}  // namespace
}  // namespace fx::shell::test
