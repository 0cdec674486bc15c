#pragma once
// One running server: configuration, database, shared facilities, the modules' routes, HTTP listener.
#include "app/config.h"
#include "app/services.h"
#include "http/pipeline.h"
#include "http/router.h"
#include "http/server.h"

#include <memory>

namespace fx::app {

class App {
 public:
  explicit App(Config config);
  ~App();
  // Applies migrations, runs the modules' start-up, starts the mail sender and the listener;
  // returns the port bound.
  unsigned short start();
  void stop();
  Services& services() { return *services_; }
  // Requests as the listener hands them over, for callers that bring their own transport.
  const http::Pipeline& pipeline() const { return *pipeline_; }
  const http::Router& router() const { return router_; }
  const Config& config() const { return config_; }

 private:
  Config config_;
  std::unique_ptr<db::Database> db_;
  std::unique_ptr<mail::Queue> mail_;
  std::unique_ptr<FileStore> files_;
  std::unique_ptr<Services> services_;
  http::Router router_;
  std::unique_ptr<http::Pipeline> pipeline_;
  std::unique_ptr<http::Server> server_;
};

}  // namespace fx::app
