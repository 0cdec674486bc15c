#pragma once
// The server's settings: each is an environment variable FERROVEX_<NAME> and a flag --<name>.
#include <filesystem>
#include <string>
#include <vector>

namespace fx::app {

struct Config {
  std::string listen = "127.0.0.1:8080";
  std::string database = "sqlite:var/ferrovex.db";
  std::filesystem::path dataDir = "var";
  std::filesystem::path webRoot = "client/dist";
  std::filesystem::path releasesDir;    // empty: DATA_DIR/releases
  std::filesystem::path vehicleData = "build/vehicle-data/vpic.db";
  std::string publicUrl = "http://127.0.0.1:8080";
  std::string mail = "outbox";          // outbox, or smtp:// / smtps:// URL with credentials
  std::string mailFrom = "Ferrovex <no-reply@ferrovex.app>";
  std::string supportEmail = "support@ferrovex.app";
  std::string secretKey;                // empty: generated once into the data folder
  std::string minClientVersion;
  std::vector<std::string> corsOrigins; // empty: the public URL and the desktop shell's origin
  std::string payments = "test";
  bool rateLimits = true;
  bool demo = false;                    // create the demo workspace on an empty database
  int workers = 8;
  int dbPool = 8;
  std::size_t maxBodyMb = 32;
  int readTimeoutSeconds = 30;
  int scanWorkers = 0;                  // VIN picture scans at once; 0: half the cores
  int scanSeconds = 15;
  std::vector<std::string> trustedProxies;  // addresses of load balancers whose X-Forwarded-For is believed                 // the deadline of one scan
  std::string passwordCost = "interactive";  // interactive, or min (tests only)
  std::string logLevel = "info";

  std::string host() const;
  unsigned short port() const;
  std::vector<std::string> allowedOrigins() const;
  // The desktop program's releases: one manifest (.json) per release.
  std::filesystem::path releases() const { return releasesDir.empty() ? dataDir / "releases" : releasesDir; }
};

// Reads the environment, then the flags (flags win). Throws std::invalid_argument on a bad value.
Config loadConfig(int argc, char** argv);
std::string helpText();

inline constexpr std::string_view kShellOrigin = "ferrovex://localhost";

}  // namespace fx::app
