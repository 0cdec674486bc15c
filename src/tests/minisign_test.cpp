// Signature checks with real keys made by minisign for this run.
#include "support/minisign_keys.h"
#include "updater/minisign.h"
#include "updater/update_error.h"

#include <gtest/gtest.h>

#include <functional>

namespace fx::shell::test {
namespace {
using updater::PublicKey;
using updater::UpdateError;
using updater::verify;

// Two key pairs are made so that a signature by the second can be offered to the first's public
// key. `verify` answers the trusted comment on success and throws `UpdateError` on refusal.
TEST(Minisign, PrehashedAndLegacySignaturesKeyIdAndTrustedComment) {
  const MinisignKey ours, theirs;
  const auto key = PublicKey::fromBase64File(ours.publicKeyBase64());
  const std::string package = "#!/bin/sh\necho new version\n";
  const std::string comment = "timestamp:1766000000\tfile:ferrovex\thashed";

  EXPECT_EQ(verify(package, ours.sign(package, false, comment), key), comment);  // the tab survives
  EXPECT_EQ(verify(package, ours.sign(package, true, "legacy"), key), "legacy");

  // The second line of a signature file holds the signature; the fourth signs it with the comment.
  const auto alter = [](const std::string& sigBase64, const std::function<void(std::string&)>& edit) {
    // The lines can only be edited in the decoded text, and `verify` takes the file as base64,
    // hence the round trip.
    auto file = unbase64(sigBase64);
    edit(file);
    return base64(file);
  };
  const auto good = ours.sign(package);
  struct Case {
    const char* name;
    std::string message;
    std::string signature;
    const char* error;
  };
  // The search for the trusted comment starts with a newline so that it skips the "untrusted
  // comment" on the first line. The searched text is 18 characters long, so adding 18 lands on the
  // comment's first character.
  const Case cases[] = {
      {"another key", package, theirs.sign(package), "another key"},
      {"another file", package + " ", good, "does not match"},
      {"legacy signature, another file", "x" + package, ours.sign(package, true), "does not match"},
      {"trusted comment altered", package,
       alter(good, [](std::string& f) { f.replace(f.find("\ntrusted comment: ") + 18, 1, "X"); }), "trusted comment"},
      {"not base64", package, "%%%not base64%%%", "could not be decoded"},
      {"not a signature file", package, base64("hello\nworld\n"), "could not be decoded"},
  };
  for (const auto& c : cases) {
    try {
      verify(c.message, c.signature, key);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const UpdateError& e) {
      // Each refusal has to name its own cause: an error raised for another reason fails the case
      // too.
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.name << ": " << e.what();
    }
  }
  // The base64 is valid here, so the refusal comes from the key line inside it.
  EXPECT_THROW(PublicKey::fromBase64File(base64("untrusted comment: x\nnot a key\n")), UpdateError);
}

}  // namespace
}  // namespace fx::shell::test
