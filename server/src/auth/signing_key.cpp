/*
 * Supplies the token signing key and the password cost from the configuration. A configured key
 * wins; otherwise the one in the data folder is read, or created when there is none.
 */
#include "auth/signing_key.h"

#include "core/crypto.h"

#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fx::auth {
namespace fs = std::filesystem;

std::string signingKey(const app::Config& config) {
  if (!config.secretKey.empty()) return config.secretKey;
  const auto file = config.dataDir / "secret.key";
  if (std::ifstream in{file}) {
    std::stringstream ss;
    ss << in.rdbuf();
    auto key = ss.str();
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
    // A file holding fewer than 32 characters is passed over and replaced below; tokens signed
    // with another key then no longer verify.
    if (key.size() >= 32) return key;
  }
  fs::create_directories(config.dataDir);
  const auto key = crypto::randomToken(48);
  const auto tmp = config.dataDir / ".secret.key.tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << key << "\n";
  }
  ::chmod(tmp.c_str(), 0600);
  fs::rename(tmp, file);
  spdlog::info("generated a new signing key in {}", file.string());
  return key;
}

PasswordCost passwordCost(const app::Config& config) {
  return config.passwordCost == "min" ? PasswordCost::min : PasswordCost::interactive;
}

}  // namespace fx::auth
