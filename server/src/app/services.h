#pragma once
// What route tables are given: the shared facilities of one running server.
#include "app/config.h"
#include "auth/access_tokens.h"
#include "auth/passwords.h"
#include "auth/rate_limit.h"
#include "core/file_store.h"
#include "customers/catalogue.h"
#include "db/database.h"
#include "integrations/mail/queue.h"
#include "workspace/search.h"

namespace fx::app {

struct Services {
  const Config& config;
  db::Database& db;
  auth::AccessTokens& tokens;
  auth::RateLimiter& limiter;
  mail::Queue& mail;
  workspace::SearchRegistry& search;
  customers::Catalogue& catalogue;
  FileStore& files;  // uploaded media, under DATA_DIR/media
  auth::PasswordCost passwordCost;
};

}  // namespace fx::app
