#pragma once
// A real server for tests: started in-process on a free port, with a fresh database (a SQLite file,
// or a new PostgreSQL database when FERROVEX_TEST_PG names a server) and its own data folder.
#include "app/config.h"
#include "app/server_app.h"
#include "core/json.h"
#include "support/http_client.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fx::test {

// A fresh, empty database for one test, dropped afterwards.
class TestDatabase {
 public:
  explicit TestDatabase(const std::filesystem::path& dir);
  ~TestDatabase();
  const std::string& url() const { return url_; }
  bool postgres() const { return !pgName_.empty(); }

 private:
  std::string url_;
  std::string pgName_;
};

bool usingPostgres();
std::filesystem::path tempDir(const std::string& prefix);

struct Session {
  std::string access, refresh, userUuid, accountUuid, email, username;
  std::vector<std::string> auth() const { return {"Authorization: Bearer " + access}; }
};

class TestServer {
 public:
  explicit TestServer(const std::function<void(app::Config&)>& tweak = {});
  ~TestServer();

  HttpClient& http() { return *http_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  const std::filesystem::path& dataDir() const { return dir_; }
  app::App& app() { return *app_; }
  unsigned short port() const { return port_; }

  // The text of the newest .eml in the outbox addressed to `to`, waiting for it up to 10 s; `after`
  // skips messages already seen (count of earlier ones to that address).
  std::string waitForMail(const std::string& to, std::size_t after = 0);
  // The token of the verify-email link in a message.
  static std::string linkToken(const std::string& mail);

  // Signs up a new workspace, follows the verification link and signs in.
  Session newAccount(const std::string& email, const std::string& password = "Secret1!");
  Session signIn(const std::string& name, const std::string& password);
  // A verified user added straight into an existing workspace, signed in.
  Session addMember(const Session& of, const std::string& email, const std::string& role = "EMPLOYEE");

 private:
  std::filesystem::path dir_;
  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<app::App> app_;
  std::unique_ptr<HttpClient> http_;
  unsigned short port_ = 0;
};

}  // namespace fx::test
