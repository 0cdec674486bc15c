#include "app/server_app.h"

#include "app/demo.h"
#include "auth/routes.h"
#include "core/crypto.h"
#include "customers/equipment.h"
#include "customers/routes.h"
#include "db/migrations.h"
#include "updates/routes.h"
#include "workspace/routes.h"

#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace fx::app {
namespace fs = std::filesystem;

namespace {
// A relative path that does not exist from the working folder is looked up beside the build's
// outputs too (the server is build/server/ferrovex-server; the catalogue build/vehicle-data/...).
fs::path besideProgram(const fs::path& p) {
  std::error_code ec;
  if (p.is_absolute() || fs::exists(p, ec)) return p;
  const auto exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return p;
  for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
    if (fs::exists(dir / p, ec)) return dir / p;
  return p;
}
}  // namespace

std::string secretKey(const Config& config) {
  if (!config.secretKey.empty()) return config.secretKey;
  const auto file = config.dataDir / "secret.key";
  if (std::ifstream in{file}) {
    std::stringstream ss;
    ss << in.rdbuf();
    auto key = ss.str();
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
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

App::App(Config config) : config_(std::move(config)) {
  crypto::init();
  fs::create_directories(config_.dataDir);
  db_ = std::make_unique<db::Database>(config_.database, static_cast<std::size_t>(config_.dbPool));
  tokens_ = std::make_unique<auth::AccessTokens>(secretKey(config_));
  limiter_ = std::make_unique<auth::RateLimiter>(*db_, config_.rateLimits);
  mail_ = std::make_unique<mail::Queue>(*db_, mail::makeTransport(config_.mail, config_.dataDir, config_.mailFrom));
  search_ = std::make_unique<workspace::SearchRegistry>();
  catalogue_ = std::make_unique<customers::Catalogue>(besideProgram(config_.vehicleData));
  files_ = std::make_unique<FileStore>(config_.dataDir / "media");
  services_ = std::make_unique<Services>(Services{config_, *db_, *tokens_, *limiter_, *mail_, *search_, *catalogue_, *files_,
                                                  config_.passwordCost == "min" ? auth::PasswordCost::min
                                                                                : auth::PasswordCost::interactive});
  auth::registerRoutes(router_, *services_);
  workspace::registerRoutes(router_, *services_);
  customers::registerRoutes(router_, *services_);
  updates::registerRoutes(router_, *services_);

  http::PipelineOptions po;
  po.minClientVersion = config_.minClientVersion;
  for (const auto& o : config_.allowedOrigins()) po.corsOrigins.insert(o);
  if (!config_.webRoot.empty()) po.webRoot = config_.webRoot;
  po.strictTransport = config_.publicUrl.starts_with("https://");
  pipeline_ = std::make_unique<http::Pipeline>(router_, po, auth::authenticator(*services_));

  http::ServerOptions so;
  so.host = config_.host();
  so.port = config_.port();
  so.workers = config_.workers;
  so.maxBody = config_.maxBodyMb << 20;
  so.readTimeout = std::chrono::seconds(config_.readTimeoutSeconds);
  server_ = std::make_unique<http::Server>(*pipeline_, so);
}

App::~App() { stop(); }

unsigned short App::start() {
  db::migrate(*db_);
  customers::equipment::ensureDefaultsEverywhere(*db_);
  if (config_.demo) createDemoIfEmpty(*services_);
  mail_->start();
  return server_->start();
}

void App::stop() {
  if (server_) server_->stop();
  if (mail_) mail_->stop();
}

}  // namespace fx::app
