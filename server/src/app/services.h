#pragma once
// What modules are given: the shared facilities of one running server.
#include "app/config.h"
#include "core/file_store.h"
#include "db/database.h"
#include "http/pipeline.h"
#include "integrations/mail/queue.h"

namespace fx::app {

struct Services {
  const Config& config;
  db::Database& db;
  mail::Queue& mail;
  FileStore& files;  // uploaded media, under DATA_DIR/media
  // Checks the access token of a request; set by the module that owns sessions.
  http::Authenticator authenticator;
};

}  // namespace fx::app
