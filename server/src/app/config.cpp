#include "app/config.h"

#include "core/text.h"

#include <cstdlib>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace fx::app {
namespace {

// A comma-separated list, each item trimmed, empty ones left out.
std::vector<std::string> listOf(const std::string& v) {
  std::vector<std::string> out;
  std::stringstream ss(v);
  for (std::string item; std::getline(ss, item, ',');)
    if (const auto t = std::string(trim(item)); !t.empty()) out.push_back(t);
  return out;
}

struct Setting {
  const char* name;  // flag name; the variable is FERROVEX_ + upper case with '_' for '-'
  const char* help;
  std::function<void(Config&, const std::string&)> set;
};

int toInt(const std::string& name, const std::string& v) {
  try {
    std::size_t pos = 0;
    const int n = std::stoi(v, &pos);
    if (pos != v.size() || n < 0) throw std::invalid_argument(v);
    return n;
  } catch (...) {
    throw std::invalid_argument(name + ": expected a whole number, got \"" + v + "\"");
  }
}

bool toBool(const std::string& name, const std::string& v) {
  if (v == "1" || v == "on" || v == "true" || v == "yes") return true;
  if (v == "0" || v == "off" || v == "false" || v == "no") return false;
  throw std::invalid_argument(name + ": expected on or off, got \"" + v + "\"");
}

const std::vector<Setting>& settings() {
  static const std::vector<Setting> s = {
      {"listen", "address and port to listen on (127.0.0.1:8080)", [](Config& c, const std::string& v) { c.listen = v; }},
      {"database", "sqlite:FILE or postgresql://user:pass@host:port/db (sqlite:var/ferrovex.db)",
       [](Config& c, const std::string& v) { c.database = v; }},
      {"data-dir", "media files, mail outbox, generated secrets (var)", [](Config& c, const std::string& v) { c.dataDir = v; }},
      {"web-root", "the web edition served at / (client/dist)", [](Config& c, const std::string& v) { c.webRoot = v; }},
      {"releases-dir", "desktop program releases, one manifest (.json) per release (DATA_DIR/releases)",
       [](Config& c, const std::string& v) { c.releasesDir = v; }},
      {"vehicle-data", "the vehicle catalogue built by scripts/vehicle-data (build/vehicle-data/vpic.db)",
       [](Config& c, const std::string& v) { c.vehicleData = v; }},
      {"public-url", "address written into e-mails and documents (http://127.0.0.1:8080)",
       [](Config& c, const std::string& v) { c.publicUrl = v; }},
      {"mail", "outbox (DATA_DIR/outbox/*.eml) or an smtp:// or smtps:// URL", [](Config& c, const std::string& v) { c.mail = v; }},
      {"mail-from", "sender of the e-mails", [](Config& c, const std::string& v) { c.mailFrom = v; }},
      {"support-email", "where contact messages go", [](Config& c, const std::string& v) { c.supportEmail = v; }},
      {"secret-key", "signs access tokens; generated once into DATA_DIR when empty; never logged",
       [](Config& c, const std::string& v) { c.secretKey = v; }},
      {"min-client-version", "clients sending an older X-App-Version get 426",
       [](Config& c, const std::string& v) { c.minClientVersion = v; }},
      {"cors-origins", "comma-separated origins allowed with credentials (the public URL and the shell)",
       [](Config& c, const std::string& v) { c.corsOrigins = listOf(v); }},
      {"trusted-proxies", "comma-separated addresses of load balancers whose X-Forwarded-For is believed (none)",
       [](Config& c, const std::string& v) { c.trustedProxies = listOf(v); }},
      {"payments", "test (offline) or stripe", [](Config& c, const std::string& v) { c.payments = v; }},
      {"rate-limits", "on or off (on)", [](Config& c, const std::string& v) { c.rateLimits = toBool("rate-limits", v); }},
      {"demo", "create a demo workspace on an empty database (off)", [](Config& c, const std::string& v) { c.demo = toBool("demo", v); }},
      {"workers", "request handler threads (8)", [](Config& c, const std::string& v) { c.workers = std::max(1, toInt("workers", v)); }},
      {"db-pool", "database connections (8)", [](Config& c, const std::string& v) { c.dbPool = std::max(1, toInt("db-pool", v)); }},
      {"max-body-mb", "largest request body in MB (32)", [](Config& c, const std::string& v) { c.maxBodyMb = toInt("max-body-mb", v); }},
      {"read-timeout", "seconds to read one request (30)", [](Config& c, const std::string& v) { c.readTimeoutSeconds = std::max(1, toInt("read-timeout", v)); }},
      {"scan-workers", "VIN picture scans at once, as many more waiting (half the cores)",
       [](Config& c, const std::string& v) { c.scanWorkers = std::max(0, toInt("scan-workers", v)); }},
      {"scan-seconds", "deadline of one VIN picture scan (15)", [](Config& c, const std::string& v) { c.scanSeconds = std::max(1, toInt("scan-seconds", v)); }},
      {"password-cost", "interactive (default) or min (tests only)", [](Config& c, const std::string& v) {
         if (v != "interactive" && v != "min") throw std::invalid_argument("password-cost: interactive or min");
         c.passwordCost = v;
       }},
      {"log-level", "debug, info, warn, error (info)", [](Config& c, const std::string& v) { c.logLevel = v; }},
  };
  return s;
}

std::string envName(const char* flag) {
  std::string n = "FERROVEX_";
  for (const char* p = flag; *p; ++p) n.push_back(*p == '-' ? '_' : static_cast<char>(std::toupper(*p)));
  return n;
}

}  // namespace

std::string Config::host() const { return listen.substr(0, listen.rfind(':')); }

unsigned short Config::port() const {
  const auto colon = listen.rfind(':');
  if (colon == std::string::npos) throw std::invalid_argument("listen: expected host:port");
  return static_cast<unsigned short>(toInt("listen", listen.substr(colon + 1)));
}

std::vector<std::string> Config::allowedOrigins() const {
  if (!corsOrigins.empty()) return corsOrigins;
  auto origin = publicUrl;
  if (const auto p = origin.find('/', origin.find("://") + 3); p != std::string::npos) origin.resize(p);
  return {origin, std::string(kShellOrigin)};
}

Config loadConfig(int argc, char** argv) {
  Config c;
  for (const auto& s : settings())
    if (const char* v = std::getenv(envName(s.name).c_str())) s.set(c, v);
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!arg.starts_with("--")) throw std::invalid_argument("unexpected argument " + arg);
    arg.erase(0, 2);
    std::string value;
    if (const auto eq = arg.find('='); eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      throw std::invalid_argument("--" + arg + " needs a value");
    }
    bool known = false;
    for (const auto& s : settings())
      if (arg == s.name) {
        s.set(c, value);
        known = true;
      }
    if (!known) throw std::invalid_argument("unknown setting --" + arg);
  }
  c.port();  // validates the address
  return c;
}

std::string helpText() {
  std::ostringstream out;
  out << "ferrovex-server: the workshop service API and web edition.\n\n"
         "Each setting is a flag or an environment variable:\n\n";
  for (const auto& s : settings()) out << "  --" << s.name << " / " << envName(s.name) << "\n      " << s.help << "\n";
  return out.str();
}

}  // namespace fx::app
