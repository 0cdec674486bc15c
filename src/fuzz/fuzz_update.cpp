// What the update endpoint and the download server send: the first byte picks the reader, the rest is
// its input. 0: the manifest (narrowed to linux-x86_64); 1: a version text; 2: a signature file over a
// fixed package, checked with a fixed key (the seeds hold good signatures, so the fuzzer starts from
// inputs that pass); 3: a public-key file. Only UpdateError may escape, and a manifest read must hold a
// version that parses, a URL and a signature.
#include "updater/manifest.h"
#include "updater/minisign.h"
#include "updater/semver.h"
#include "updater/update_error.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace fx::shell::updater;

namespace {

// A key made for these seeds only (its secret half was not kept).
constexpr const char* kPublicKey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgRDVCMTMzMzMxMUM5NkFGMQpSV1R4YXNrUk16T3gxYzFQSlgwY3JPdmZRYVFZUEc4N3IvendoTExGN0p2TDcvMkMva2VkVldhRAo=";
const std::string kPackage = "ferrovex update package\n";

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const PublicKey key = PublicKey::fromBase64File(kPublicKey);
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 4) {
      case 0: {
        const auto r = readManifest(rest, "linux-x86_64");
        if (!Version::parse(r.version) || r.url.empty() || r.signature.empty()) fail("manifest read incomplete");
        break;
      }
      case 1:
        if (const auto v = Version::parse(rest); v && compare(*v, *v) != 0) fail("a version differs from itself");
        break;
      case 2:
        verify(kPackage, rest, key);
        break;
      case 3:
        PublicKey::fromBase64File(rest);
        break;
    }
  } catch (const UpdateError&) {
  }
  return 0;
}
