// Publishing a release: what scripts/release-desktop writes is what the updater accepts and verifies.
#include "app/build_config.h"
#include "support/minisign_keys.h"
#include "updater/manifest.h"
#include "updater/minisign.h"
#include "updater/update_error.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fx::shell::test {
namespace {

// Runs the real script with a key pair made for the test, then reads its output back through the
// updater's own functions.
TEST(Release, PackageAndManifestAreWhatTheUpdaterVerifies) {
  const MinisignKey key;
  const TempDir dir;
  // The length of 29 keeps the zero byte and the text after it; without it the string would end
  // after 18 bytes. "\x7f" stands apart because the E of "ELF" would be read as another
  // hexadecimal digit.
  const std::string program = std::string("\x7f" "ELF a new program\0with bytes", 29);
  writeFile(dir / "ferrovex", program);
  const auto releases = dir / "releases";
  run({FERROVEX_SOURCE_DIR "/scripts/release-desktop", "--secret-key", key.secretKeyFile().string(), "--public-key",
       key.publicKeyFile().string(), "--download", "https://downloads.example.com/desktop/", "--out",
       releases.string(), "--notes", "Corrections", "--program", (dir / "ferrovex").string()});

  const std::string version(build::kVersion);
  const auto release = updater::readManifest(readFile(releases / (version + ".json")), "linux-x86_64");
  EXPECT_EQ(release.version, version);
  EXPECT_EQ(release.notes, "Corrections");
  EXPECT_FALSE(release.pubDate.empty());
  const std::string name = "ferrovex-desktop_" + version + "_linux-x86_64";
  // The download address was given with a final slash, and the result must still have just one.
  EXPECT_EQ(release.url, "https://downloads.example.com/desktop/" + name);

  const auto package = readFile(releases / name);
  EXPECT_EQ(package, program);
  struct stat st{};
  ASSERT_EQ(::stat((releases / name).c_str(), &st), 0);
  // The program was written above without the executable flag, so this bit has to come from the
  // script.
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  const auto publicKey = updater::PublicKey::fromBase64File(key.publicKeyBase64());
  // The trusted comment ties the signature to the name, version and target.
  EXPECT_EQ(updater::verify(package, release.signature, publicKey), "ferrovex-desktop " + version + " linux-x86_64");
  EXPECT_THROW(updater::verify(package + "x", release.signature, publicKey), updater::UpdateError);

  // Nothing is published without every key it needs.
  EXPECT_THROW(run({FERROVEX_SOURCE_DIR "/scripts/release-desktop", "--public-key", key.publicKeyFile().string(),
                    "--download", "https://downloads.example.com", "--out", (dir / "other").string(), "--program",
                    (dir / "ferrovex").string()}),
               std::runtime_error);
  // The run without a secret key must fail before it creates the output folder.
  EXPECT_FALSE(std::filesystem::exists(dir / "other"));
}

}  // namespace
}  // namespace fx::shell::test
