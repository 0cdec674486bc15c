// The file store: names made by the server, and no partial file ever visible, even when the writer is
// killed half-way.
#include "core/file_store.h"

#include "support/test_server.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace fx {
namespace {
namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// What a reader listing the folder sees: every file but the store's temporary ones.
std::vector<std::string> visible(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (!e.path().filename().string().starts_with(FileStore::kTempPrefix)) out.push_back(e.path().filename());
  return out;
}

std::vector<fs::path> temporary(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with(FileStore::kTempPrefix)) out.push_back(e.path());
  return out;
}

// Runs `write` in a child process, which calls its `killHere` argument with a word for the parent
// once it has done its part: the child is killed there, in the middle of whatever it holds open.
// Returns the word.
using KillHere = std::function<void(const std::string&)>;
std::string killAfter(const std::function<void(const KillHere&)>& write) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    write([&](const std::string& word) {
      const auto line = word + "\n";
      (void)!::write(fds[1], line.data(), line.size());
      while (true) ::pause();
    });
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string said;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') said.push_back(c);
  ::close(fds[0]);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  return said;
}

TEST(FileStore, StoresUnderNamesItMakes) {
  const auto root = test::tempDir("fx-files");
  FileStore store(root);
  const std::string bytes("\x89PNG\r\n\x1a\n\0data", 13);
  const auto name = store.put("media/0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b", "png", bytes);
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(media/0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b/[0-9a-f-]{36}\.png)"))) << name;
  ASSERT_TRUE(store.find(name));
  EXPECT_EQ(contents(*store.find(name)), bytes);
  EXPECT_NE(store.put("media/0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b", "png", bytes), name);  // never overwritten

  // Names come from code, never a client: anything else is a programming error.
  for (const auto& [folder, ext] : std::vector<std::pair<std::string, std::string>>{
           {"../outside", "png"}, {"/abs", "png"}, {"media/", "png"}, {"a//b", "png"}, {"media", "p/ng"}, {"media", "png.."},
           {"media", "averyverylongextension"}, {".hidden", "png"}})
    EXPECT_THROW(store.create(folder, ext), std::invalid_argument) << folder << " " << ext;

  // Looking up a name from a request finds only what the store could have made.
  std::ofstream(root / "secret.txt") << "outside media";
  for (const char* bad : {"../secret.txt", "/etc/passwd", "media/../secret.txt", "media/./x", "", "media",
                          "media/0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b/.tmp-x", "media\\..\\secret.txt"})
    EXPECT_FALSE(store.find(bad)) << bad;
  EXPECT_TRUE(store.remove(name));
  EXPECT_FALSE(store.find(name));
  fs::remove_all(root);
}

TEST(FileStore, AWriterKilledHalfWayLeavesNoVisibleFile) {
  const auto root = test::tempDir("fx-files");
  const auto dir = root / "media";
  const std::string half(1 << 20, 'a');

  // Killed in the middle of a file: only a temporary file remains, which no name reaches.
  killAfter([&](const KillHere& killHere) {
    FileStore store(root);
    auto w = store.create("media", "jpg");
    w.write(half);
    killHere("half written");
  });
  EXPECT_TRUE(visible(dir).empty());
  ASSERT_EQ(temporary(dir).size(), 1u);
  EXPECT_EQ(fs::file_size(temporary(dir).front()), half.size());  // it was indeed half-way

  // Killed right after a commit: the file is whole.
  const auto name = killAfter([&](const KillHere& killHere) { killHere(FileStore(root).put("media", "jpg", half + half)); });
  FileStore store(root);
  ASSERT_TRUE(store.find(name)) << name;
  EXPECT_EQ(fs::file_size(*store.find(name)), 2 * half.size());
  EXPECT_EQ(visible(dir).size(), 1u);

  // A writer that gives up (an exception) removes its file; leftovers of dead writers are swept once
  // old enough to belong to no writer still at work.
  {
    auto w = store.create("media", "jpg");
    w.write(half);
  }
  EXPECT_EQ(temporary(dir).size(), 1u);
  EXPECT_EQ(store.sweep(std::chrono::hours(1)), 0u);
  EXPECT_EQ(store.sweep(std::chrono::seconds(0)), 1u);
  EXPECT_TRUE(temporary(dir).empty());
  EXPECT_TRUE(store.find(name));
  fs::remove_all(root);
}

}  // namespace
}  // namespace fx
