// The desktop program's update endpoint: the newest release for the caller's platform, never older.
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fx::test {
namespace {

// Missing parent folders are created on the first call, and later calls find the folder there and
// carry on. The text is written as given, without parsing, so a cut-off manifest can be planted
// too. The unnamed stream closes at the end of its statement, so the content is out before the
// next request is sent.
void writeRelease(const std::filesystem::path& folder, const std::string& name, const std::string& text) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / name) << text;
}

// The manifest is joined as text, with a comma before each platform but the first. Each package
// address ends in version and platform, as in `0.47.0/linux-x86_64`, and the case loop rebuilds
// that ending to check the reply.
std::string release(const std::string& version, const std::vector<std::string>& platforms) {
  std::string entries;
  for (const auto& p : platforms)
    entries += (entries.empty() ? "" : ",") + ("\"" + p + "\":{\"url\":\"https://dl.ferrovex.app/" + version + "/" + p +
                                               "\",\"signature\":\"c2ln\"}");
  return R"({"version":")" + version + R"(","notes":"Release )" + version +
         R"(","pub_date":"2026-03-01T10:00:00Z","platforms":{)" + entries + "}}";
}

TEST(UpdatesHttp, NewestReleaseForThePlatformNeverADowngrade) {
  TestServer s;
  auto& h = s.http();
  EXPECT_EQ(h.get("/updates/linux/x86_64/0.46.0").status, 204);  // no releases folder yet

  const auto folder = s.dataDir() / "releases";
  writeRelease(folder, "0.45.0.json", release("0.45.0", {"linux-x86_64", "windows-x86_64"}));
  writeRelease(folder, "0.46.0.json", release("0.46.0", {"linux-x86_64", "windows-x86_64"}));
  writeRelease(folder, "0.47.0.json", release("0.47.0", {"linux-x86_64", "windows-x86_64"}));
  // Only Windows gets 0.48.0, so the newest version must be picked per platform: a Linux caller at
  // 0.46.0 is offered 0.47.0.
  writeRelease(folder, "0.48.0.json", release("0.48.0", {"windows-x86_64"}));
  // Compared as text, 0.46.10 would sort before 0.46.9. The aarch64 case passes only if the parts
  // are compared as numbers.
  writeRelease(folder, "0.46.10.json", release("0.46.10", {"linux-aarch64"}));
  writeRelease(folder, "0.47.0-rc.1.json", release("0.47.0-rc.1", {"linux-x86_64"}));
  writeRelease(folder, "broken.json", R"({"version":"9.9.9","platforms":)");
  // A complete manifest under another extension. If it were read, 9.9.9 would win for the Linux
  // x86_64 callers below.
  writeRelease(folder, "notes.txt", release("9.9.9", {"linux-x86_64"}));

  struct Case {
    const char* path;
    const char* version;  // nullptr: 204
  };
  const Case cases[] = {
      {"/updates/linux/x86_64/0.46.0", "0.47.0"},    {"/updates/windows/x86_64/0.46.0", "0.48.0"},
      {"/updates/windows/x86_64/0.47.5", "0.48.0"},  {"/updates/linux/aarch64/0.46.9", "0.46.10"},
      {"/updates/linux/x86_64/0.47.0", nullptr},     {"/updates/linux/x86_64/0.50.0", nullptr},
      {"/updates/windows/x86_64/0.48.0", nullptr},   {"/updates/darwin/aarch64/0.1.0", nullptr},
      {"/updates/linux/x86_64/0.47.0-rc.1", "0.47.0"},  // a pre-release is followed by its release
  };
  for (const auto& c : cases) {
    const auto r = h.get(c.path);
    // No update covers three situations: the caller has the newest version, is ahead of it (0.50.0
    // against 0.47.0), or runs a platform that no manifest lists.
    if (!c.version) {
      EXPECT_EQ(r.status, 204) << c.path << " " << r.body;
      continue;
    }
    ASSERT_EQ(r.status, 200) << c.path;
    const auto m = r.json().as_object();
    EXPECT_EQ(m.at("version").as_string(), c.version) << c.path;
    EXPECT_EQ(m.at("notes").as_string(), std::string("Release ") + c.version);
    EXPECT_EQ(m.at("pub_date").as_string(), "2026-03-01T10:00:00Z");
    // Only the caller's platform, with its package and signature.
    const auto& platforms = m.at("platforms").as_object();
    ASSERT_EQ(platforms.size(), 1u) << c.path;
    // The size check above must stop the test first, since `begin()` of an empty object cannot be
    // dereferenced.
    const auto& entry = platforms.begin()->value().as_object();
    EXPECT_EQ(entry.at("url").as_string(),
              "https://dl.ferrovex.app/" + std::string(c.version) + "/" + std::string(platforms.begin()->key()));
    EXPECT_EQ(entry.at("signature").as_string(), "c2ln");
  }
}

TEST(UpdatesHttp, TheReleasesFolderIsASetting) {
  const auto folder = tempDir("fx-releases");
  // The file name says nothing about the version, so the 1.0.0 expected below has to come from the
  // manifest's content.
  writeRelease(folder, "next.json", release("1.0.0", {"linux-x86_64"}));
  TestServer s([&](app::Config& c) { c.releasesDir = folder; });
  const auto r = s.http().get("/updates/linux/x86_64/0.46.0");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.json().at("version").as_string(), "1.0.0");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace fx::test
