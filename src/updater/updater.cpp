/*
 * Runs an update in two separate steps. The check asks the endpoint, reads the manifest and
 * compares versions; the Update it returns carries the address and signature that the install step
 * uses to fetch and verify the package. That Update and the caller's Config are all that links the
 * two calls.
 */
#include "updater/updater.h"

#include "platform/installer.h"
#include "updater/endpoint.h"
#include "updater/minisign.h"
#include "updater/semver.h"
#include "updater/update_error.h"

namespace fx::shell::updater {
namespace {
bool success(long status) { return status >= 200 && status < 300; }
}  // namespace

std::optional<Update> check(const Config& config, const CheckOptions& options) {
  const auto& target = options.target.empty() ? config.target : options.target;
  const auto url = endpointUrl(config.endpoint, {target, config.arch, config.currentVersion});
  auto http = options.http;
  if (http.caFile.empty()) http.caFile = config.caFile;
  const auto answer = httpGet(url, "application/json", http);
  // 204 would also pass the success test below, so it has to be caught before the body goes to the
  // manifest reader.
  if (answer.status == 204) return std::nullopt;
  if (!success(answer.status)) throw UpdateError("update endpoint did not respond with a successful status code");

  const auto key = target + "-" + config.arch;
  auto release = readManifest(answer.body, key);
  const auto running = Version::parse(config.currentVersion);
  if (!running) throw UpdateError("the running version `" + config.currentVersion + "` is not a semantic version");
  // readManifest has already thrown for a version that does not parse, so this dereference has a
  // value.
  if (compare(*Version::parse(release.version), *running) <= 0) return std::nullopt;
  return Update{config.currentVersion, key, std::move(release)};
}

void downloadAndInstall(const Config& config, const Update& update, const HttpOptions& http,
                        const HttpProgress& progress) {
  if (config.publicKey.empty()) throw UpdateError("no update public key is configured: updates cannot be verified");
  // Decoded before the request, so a malformed key fails without a download.
  const auto key = PublicKey::fromBase64File(config.publicKey);
  auto options = http;
  if (options.caFile.empty()) options.caFile = config.caFile;
  const auto answer = httpGet(update.release.url, "application/octet-stream", options, progress);
  if (!success(answer.status))
    throw UpdateError("the update download did not respond with a successful status code");
  // A mismatch is reported by throwing, so installPackage is reached only with the same in-memory
  // bytes that passed.
  verify(answer.body, update.release.signature, key);
  platform::installPackage(answer.body, update.release.url, config.installedProgram);
}

}  // namespace fx::shell::updater
