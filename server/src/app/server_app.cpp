/*
 * Builds one server from its configuration, then starts and stops it. The constructor creates the
 * shared facilities, lets the modules register their routes, and wraps the router in a pipeline
 * that is handed to the HTTP server. start() brings the database up to date before it opens the
 * listener.
 */
#include "app/server_app.h"

#include "app/module.h"
#include "core/crypto.h"
#include "db/migrations.h"

#include <stdexcept>

namespace fx::app {
namespace fs = std::filesystem;

App::App(Config config) : config_(std::move(config)) {
  crypto::init();
  fs::create_directories(config_.dataDir);
  db_ = std::make_unique<db::Database>(config_.database, static_cast<std::size_t>(config_.dbPool));
  mail_ = std::make_unique<mail::Queue>(*db_, mail::makeTransport(config_.mail, config_.dataDir, config_.mailFrom));
  files_ = std::make_unique<FileStore>(config_.dataDir / "media");
  services_ = std::make_unique<Services>(Services{config_, *db_, *mail_, *files_, nullptr});
  // The authenticator begins as nullptr and a module fills it while registering routes, so this
  // loop must run before the check below and before the pipeline is given it.
  for (const auto& m : modules())
    if (m.routes) m.routes(router_, *services_);
  if (!services_->authenticator) throw std::logic_error("no module checks access tokens");

  http::PipelineOptions po;
  po.minClientVersion = config_.minClientVersion;
  for (const auto& o : config_.allowedOrigins()) po.corsOrigins.insert(o);
  if (!config_.webRoot.empty()) po.webRoot = config_.webRoot;
  po.strictTransport = config_.publicUrl.starts_with("https://");
  pipeline_ = std::make_unique<http::Pipeline>(router_, po, services_->authenticator);

  http::ServerOptions so;
  so.host = config_.host();
  so.port = config_.port();
  so.workers = config_.workers;
  // Megabytes to bytes: 8 becomes 8 << 20 = 8388608.
  so.maxBody = config_.maxBodyMb << 20;
  so.readTimeout = std::chrono::seconds(config_.readTimeoutSeconds);
  so.trustedProxies.insert(config_.trustedProxies.begin(), config_.trustedProxies.end());
  server_ = std::make_unique<http::Server>(*pipeline_, so);
}

App::~App() { stop(); }

unsigned short App::start() {
  // The tables must be current before the modules' hooks query them.
  db::migrate(*db_);
  for (const auto& m : modules())
    if (m.onStart) m.onStart(*services_);
  mail_->start();
  return server_->start();
}

void App::stop() {
  // The listener goes first, so that requests still finishing find the mail queue running.
  if (server_) server_->stop();
  if (mail_) mail_->stop();
}

}  // namespace fx::app
