/*
 * Runs the whole application inside the test process. TestServer makes a temporary folder, then a
 * database, then starts the app on both and points an HTTP client at the port it got; teardown
 * goes the other way. Accounts are made through the API, with the verification token read from
 * mail files in the outbox, while addMember writes the user row itself and only signs in over
 * HTTP. FERROVEX_TEST_PG picks the database kind and is read again at teardown, so it must not
 * change in between.
 */
#include "support/test_server.h"

#include "auth/passwords.h"
#include "auth/service.h"
#include "auth/user_repository.h"
#include "core/crypto.h"
#include "core/ids.h"
#include "db/database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace fx::test {
namespace fs = std::filesystem;

// A variable that is set but empty counts as unset.
bool usingPostgres() {
  const char* pg = std::getenv("FERROVEX_TEST_PG");
  return pg && *pg;
}

fs::path tempDir(const std::string& prefix) {
  auto dir = fs::temp_directory_path() / (prefix + "-" + crypto::randomToken(6));
  fs::create_directories(dir);
  return dir;
}

namespace {
// PostgreSQL folds unquoted names to lower case but not the name in a connection URL, so the token
// must hold no capitals.
std::string lowerToken() {
  std::string t = crypto::sha256Hex(crypto::randomToken(16)).substr(0, 16);
  return t;
}
}  // namespace

TestDatabase::TestDatabase(const fs::path& dir) {
  if (!usingPostgres()) {
    // pgName_ stays empty here, which tells the destructor there is nothing to drop.
    url_ = "sqlite:" + (dir / "test.db").string();
    return;
  }
  const std::string admin = std::getenv("FERROVEX_TEST_PG");
  pgName_ = "fx_" + lowerToken();
  {
    db::Database a(admin, 1);
    auto c = a.lease();
    c.exec("CREATE DATABASE " + pgName_);  // a generated name, never input
  }
  const auto slash = admin.rfind('/');
  url_ = admin.substr(0, slash + 1) + pgName_;
}

TestDatabase::~TestDatabase() {
  if (pgName_.empty()) return;
  // An exception leaving a destructor would end the whole test program, so a failed drop is
  // reported as a test failure instead.
  try {
    db::Database a(std::getenv("FERROVEX_TEST_PG"), 1);
    auto c = a.lease();
    // FORCE ends connections still open, which would otherwise make PostgreSQL refuse the drop.
    c.exec("DROP DATABASE IF EXISTS " + pgName_ + " WITH (FORCE)");
  } catch (const std::exception& e) {
    ADD_FAILURE() << "could not drop test database: " << e.what();
  }
}

TestServer::TestServer(const std::function<void(app::Config&)>& tweak) {
  dir_ = tempDir("fx-server");
  db_ = std::make_unique<TestDatabase>(dir_);
  app::Config c;
  // Port 0 lets the system choose; start() returns the real one.
  c.listen = "127.0.0.1:0";
  c.database = db_->url();
  c.dataDir = dir_;
  c.webRoot.clear();
  c.vehicleData = FERROVEX_VEHICLE_DATA_FILE;
  c.publicUrl = "http://app.test";
  c.rateLimits = false;
  c.passwordCost = "min";
  c.workers = 4;
  c.dbPool = 4;
  c.secretKey = "test-signing-key-0123456789-0123456789";
  // Runs after the defaults, so it can override them, and before the App is built from them.
  // waitForMail keeps reading dir_ even if dataDir is changed here.
  if (tweak) tweak(c);
  app_ = std::make_unique<app::App>(c);
  port_ = app_->start();
  http_ = std::make_unique<HttpClient>(base() + "/api");
}

TestServer::~TestServer() {
  // The app goes before its database, and both before the folder that may hold the SQLite file.
  http_.reset();
  app_.reset();
  db_.reset();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::string TestServer::waitForMail(const std::string& to, std::size_t after) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::vector<std::pair<fs::path, std::string>> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir_ / "outbox", ec)) {
      if (e.path().extension() != ".eml") continue;
      std::ifstream in(e.path());
      std::stringstream ss;
      ss << in.rdbuf();
      // The line breaks on both sides make the whole header line match, not an address that merely
      // contains this one.
      if (ss.str().find("\r\nTo: " + to + "\r\n") != std::string::npos) found.emplace_back(e.path(), ss.str());
    }
    if (found.size() > after) {
      // Newest means last by path, so this relies on file names that sort by time.
      std::sort(found.begin(), found.end());
      return found.back().second;
    }
    app_->services().mail.notify();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw std::runtime_error("no e-mail to " + to);
}

std::string TestServer::linkToken(const std::string& mail) {
  std::smatch m;
  if (!std::regex_search(mail, m, std::regex(R"(/verify-email\?t=([A-Za-z0-9_-]+))"))) throw std::runtime_error("no link in mail");
  return m[1];
}

Session TestServer::newAccount(const std::string& email, const std::string& password) {
  auto r = http().post("/users", {{"fullname", "Test " + email}, {"email", email}, {"password", password}});
  if (r.status != 201) throw std::runtime_error("sign-up failed: " + r.body);
  const auto token = linkToken(waitForMail(email));
  r = http().get("/users/verify/" + token);
  if (r.status != 200) throw std::runtime_error("verification failed: " + r.body);
  return signIn(email, password);
}

Session TestServer::signIn(const std::string& name, const std::string& password) {
  auto r = http().post("/auth", {{"username", name}, {"password", password}});
  if (r.status != 200) throw std::runtime_error("sign-in failed: " + r.body);
  const auto j = r.json().as_object();
  Session s;
  s.access = j.at("accessToken").as_string().c_str();
  s.refresh = j.at("refreshToken").as_string().c_str();
  s.userUuid = j.at("user").at("uuid").as_string().c_str();
  s.username = j.at("user").at("username").as_string().c_str();
  s.accountUuid = j.at("account").at("uuid").as_string().c_str();
  s.email = name;
  return s;
}

Session TestServer::addMember(const Session& of, const std::string& email, const std::string& role) {
  {
    auto c = app_->services().db.lease();
    const auto account = c.queryOne("SELECT id FROM accounts WHERE uuid = :uuid", {{"uuid", of.accountUuid}});
    auth::NewUser u{account->integer("id"), auth::freeUsername(c, email), email, "Member " + email,
                    auth::hashPassword("Secret1!", auth::PasswordCost::min), roleOrGuest(role), true, "en", false};
    // The lease ends with this block, before the sign-in request needs the database.
    auth::users::insert(c, u, newUuid());
  }
  return signIn(email, "Secret1!");
}

}  // namespace fx::test
