#pragma once
// Real minisign key pairs made for one test run with Debian's `minisign` (no password).
#include "support/tools.h"

#include <string>

namespace fx::shell::test {

class MinisignKey {
 public:
  MinisignKey();
  // The base64 text of the public-key file, as the updater is configured with.
  std::string publicKeyBase64() const;
  std::filesystem::path publicKeyFile() const { return dir_ / "key.pub"; }
  std::filesystem::path secretKeyFile() const { return dir_ / "key.sec"; }
  // The base64 text of the signature file of `data`: prehashed by default, or the legacy algorithm.
  std::string sign(const std::string& data, bool legacy = false, const std::string& trustedComment = "") const;

 private:
  TempDir dir_;
};

}  // namespace fx::shell::test
