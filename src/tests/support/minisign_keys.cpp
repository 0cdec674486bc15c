/*
 * Drives the `minisign` command to make a key pair without a password in the object's temporary
 * folder and to sign with it, answering whole files as base64.
 */
#include "support/minisign_keys.h"

namespace fx::shell::test {

MinisignKey::MinisignKey() {
  run({"minisign", "-G", "-W", "-p", (dir_ / "key.pub").string(), "-s", (dir_ / "key.sec").string()});
}

std::string MinisignKey::publicKeyBase64() const { return base64(readFile(dir_ / "key.pub")); }

std::string MinisignKey::sign(const std::string& data, bool legacy, const std::string& trustedComment) const {
  // Each call reuses these file names, so the signature is returned as text.
  const auto file = dir_ / "package";
  writeFile(file, data);
  std::vector<std::string> argv = {"minisign", "-S", "-s", (dir_ / "key.sec").string(), "-m", file.string(),
                                   "-x", (dir_ / "package.minisig").string()};
  if (legacy) argv.push_back("-l");
  if (!trustedComment.empty()) {
    argv.push_back("-t");
    argv.push_back(trustedComment);
  }
  run(argv);
  return base64(readFile(dir_ / "package.minisig"));
}

}  // namespace fx::shell::test
