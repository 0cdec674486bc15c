// The updater against a local HTTPS endpoint whose certificate comes from a test authority.
#include "support/minisign_keys.h"
#include "support/web_server.h"
#include "updater/update_error.h"
#include "updater/updater.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace fx::shell::test {
namespace {
using updater::UpdateError;

class UpdaterHttp : public testing::Test {
 protected:
  // The suite shares one authority, server and key, so openssl runs only once for all tests.
  // Replies set by one test therefore stay on the server for the next, and the list of seen
  // requests keeps growing.
  static void SetUpTestSuite() {
    ca_ = new TestCa;
    server_ = new WebServer(ca_);
    key_ = new MinisignKey;
  }
  static void TearDownTestSuite() {
    delete server_;
    delete ca_;
    delete key_;
  }

  // The values follow the order of the fields in Config. The endpoint is still a template here;
  // with these values it becomes /api/updates/linux/x86_64/0.46.0 on the test server.
  updater::Config config() const {
    return {server_->base() + "/api/updates/{{target}}/{{arch}}/{{current_version}}",
            key_->publicKeyBase64(),
            "0.46.0",
            "linux",
            "x86_64",
            dir_ / "bin" / "ferrovex",
            ca_->caFile()};
  }
  static std::string manifest(const std::string& version, const std::string& url, const std::string& signature) {
    return R"({"version":")" + version + R"(","notes":"Faster invoices","pub_date":"2026-03-01T10:00:00Z",)"
           R"("platforms":{"linux-x86_64":{"url":")" + url + R"(","signature":")" + signature + R"("}}})";
  }

  static inline TestCa* ca_;
  static inline WebServer* server_;
  static inline MinisignKey* key_;
  // Unlike the static members, this belongs to the fixture object that GoogleTest makes anew for
  // each test, so no test sees a program installed by another.
  TempDir dir_;
};

TEST_F(UpdaterHttp, CheckAnswersOnlyANewerReleaseForThisPlatform) {
  const std::string path = "/api/updates/linux/x86_64/0.46.0";
  struct Case {
    const char* name;
    Reply reply;
    const char* version;  // nullptr: no update
    const char* error;    // the start of the failure, if any
  };
  // A case with neither a version nor an error expects the check to succeed and find nothing. The
  // pre-release belongs there because 0.46.0-rc.1 ranks below the running 0.46.0.
  const Case cases[] = {
      {"no update", {204, ""}, nullptr, nullptr},
      {"same version", {200, manifest("0.46.0", "https://d/p", "s"), "application/json"}, nullptr, nullptr},
      {"older version", {200, manifest("0.45.9", "https://d/p", "s"), "application/json"}, nullptr, nullptr},
      {"pre-release of this version", {200, manifest("0.46.0-rc.1", "https://d/p", "s")}, nullptr, nullptr},
      {"newer version", {200, manifest("0.47.0", "https://d/p", "s"), "application/json"}, "0.47.0", nullptr},
      {"server error", {500, "{}"}, nullptr, "update endpoint did not respond with a successful status code"},
      {"not found", {404, "{}"}, nullptr, "update endpoint did not respond with a successful status code"},
      {"other platform only",
       {200, R"({"version":"0.47.0","platforms":{"windows-x86_64":{"url":"u","signature":"s"}}})"},
       nullptr,
       "the platform `linux-x86_64` was not found"},
  };
  for (const auto& c : cases) {
    // Each case replaces the reply on the same path, so a check sees only its own.
    server_->set(path, c.reply);
    try {
      const auto update = updater::check(config(), {});
      // No update and no expected version both turn into an empty text, so one comparison covers
      // both kinds of case. A check that succeeds where a failure was expected is caught by the
      // next line.
      EXPECT_EQ(update ? update->release.version : "", c.version ? c.version : "") << c.name;
      EXPECT_EQ(c.error, nullptr) << c.name;
      if (update) {
        EXPECT_EQ(update->currentVersion, "0.46.0");
        EXPECT_EQ(update->release.notes, "Faster invoices");
        EXPECT_EQ(update->release.url, "https://d/p");
      }
    } catch (const UpdateError& e) {
      // A failure in a case that expects none is caught by the null test. Otherwise only the start
      // of the message has to match, so details may follow it.
      EXPECT_TRUE(c.error && std::string(e.what()).starts_with(c.error)) << c.name << ": " << e.what();
    }
  }
  // Taken before the checks below add requests of their own, so the last entry belongs to the
  // loop.
  const auto seen = server_->seen();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().path, path);
  EXPECT_EQ(seen.back().accept, "application/json");

  // Another target names itself in the URL and in the platform key.
  server_->set("/api/updates/windows/x86_64/0.46.0",
               {200, R"({"version":"0.47.0","platforms":{"windows-x86_64":{"url":"https://d/w.msi","signature":"s"}}})"});
  updater::CheckOptions windows;
  windows.target = "windows";
  EXPECT_EQ(updater::check(config(), windows)->release.url, "https://d/w.msi");

  // Without the test authority the certificate is not trusted, and the check fails.
  auto untrusted = config();
  // In httpGet an empty `caFile` leaves curl with its default authorities, and the one generated
  // for this run is not among them.
  untrusted.caFile.clear();
  EXPECT_THROW(updater::check(untrusted, {}), UpdateError);
}

TEST_F(UpdaterHttp, InstallsOnlyAPackageSignedWithTheConfiguredKey) {
  const auto cfg = config();
  writeFile(cfg.installedProgram, "#!/bin/sh\necho old\n", true);
  // The padding makes the package too large for a single write from curl, which the count of
  // chunks at the end relies on.
  const std::string package = "#!/bin/sh\necho new version\n" + std::string(300000, '#') + "\n";
  server_->set("/files/ferrovex-0.47.0", {200, package, "application/octet-stream"});
  const MinisignKey stranger;

  // Builds the update by hand, without a manifest, so a case controls the signature and the URL
  // directly. The signature made here is for `package`; the case with a signature of other content
  // is therefore written out in full.
  const auto updateSignedBy = [&](const MinisignKey& k, const std::string& url) {
    return updater::Update{"0.46.0", "linux-x86_64", {"0.47.0", "", "", server_->base() + url, k.sign(package), "{}"}};
  };
  struct Case {
    const char* name;
    updater::Update update;
    const char* error;
  };
  // The first case has the wrong key, the second the right key over other content, and the third a
  // path for which the server has no reply and answers 404.
  const Case refused[] = {
      {"signed with another key", updateSignedBy(stranger, "/files/ferrovex-0.47.0"), "another key"},
      {"signature of another file", {"0.46.0", "linux-x86_64", {"0.47.0", "", "", server_->base() + "/files/ferrovex-0.47.0",
                                                                 key_->sign("something else"), "{}"}},
       "does not match"},
      {"missing package", updateSignedBy(*key_, "/files/missing"), "did not respond with a successful status"},
  };
  for (const auto& c : refused) {
    try {
      updater::downloadAndInstall(cfg, c.update, {}, {});
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << c.name << ": installed";
    } catch (const UpdateError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.name << ": " << e.what();
    }
    // Checked after every case, so a refusal that had already touched the program would show up
    // under that case's name.
    EXPECT_EQ(readFile(cfg.installedProgram), "#!/bin/sh\necho old\n") << c.name;
  }
  // Without a configured key even a correctly signed package must be refused, rather than
  // installed unverified.
  auto unkeyed = cfg;
  unkeyed.publicKey.clear();
  EXPECT_THROW(updater::downloadAndInstall(unkeyed, updateSignedBy(*key_, "/files/ferrovex-0.47.0"), {}, {}), UpdateError);

  // `length` starts empty and `finished` false, so the comparisons below also prove that both
  // callbacks were called.
  std::optional<std::uint64_t> length;
  std::size_t received = 0, chunks = 0;
  bool finished = false;
  updater::HttpProgress progress;
  progress.started = [&](std::optional<std::uint64_t> n) { length = n; };
  progress.chunk = [&](std::size_t n) {
    received += n;
    ++chunks;
  };
  progress.finished = [&] { finished = true; };
  updater::downloadAndInstall(cfg, updateSignedBy(*key_, "/files/ferrovex-0.47.0"), {}, progress);

  EXPECT_EQ(readFile(cfg.installedProgram), package);
  struct stat st{};
  ASSERT_EQ(stat(cfg.installedProgram.c_str(), &st), 0);
  // The downloaded bytes carry no file mode, so the owner's execute bit has to be set by the
  // installation; without it the program could not be started.
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  EXPECT_EQ(length, package.size());
  EXPECT_EQ(received, package.size());
  EXPECT_GT(chunks, 1u);
  EXPECT_TRUE(finished);
  // The download asks for raw bytes, whereas the check asks for JSON. The last recorded request is
  // the download that was just installed.
  EXPECT_EQ(server_->seen().back().accept, "application/octet-stream");
  // Nothing is left beside the program.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cfg.installedProgram.parent_path()), {}), 1);
}

}  // namespace
}  // namespace fx::shell::test
