// The server as a process: a kill in the middle of writes loses no acknowledged write, and a stop
// lets the requests in flight finish.
#include "support/server_process.h"
#include "support/test_server.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <mutex>
#include <set>
#include <thread>

namespace fx::test {
namespace {

// Signs up and verifies through the outbox of a server process.
Session account(ServerProcess& p, const std::filesystem::path& dir, const std::string& email) {
  HttpClient h(p.base() + "/api");
  EXPECT_EQ(h.post("/users", {{"fullname", "Crash Test"}, {"email", email}, {"password", "Secret1!"}}).status, 201);
  std::string token;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (token.empty() && std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir / "outbox", ec)) {
      std::ifstream in(e.path());
      std::stringstream ss;
      ss << in.rdbuf();
      if (ss.str().find("To: " + email) != std::string::npos) token = TestServer::linkToken(ss.str());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(h.get("/users/verify/" + token).status, 200);
  const auto j = h.post("/auth", {{"username", email}, {"password", "Secret1!"}}).json();
  Session s;
  s.access = j.at("accessToken").as_string().c_str();
  return s;
}

TEST(Process, AcknowledgedWritesSurviveAKill) {
  const auto dir = tempDir("fx-crash");
  TestDatabase db(dir);
  std::set<std::string> acknowledged;
  std::string access;
  {
    ServerProcess server(db.url(), dir);
    access = account(server, dir, "crash@example.com").access;
    std::mutex mu;
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
      writers.emplace_back([&, w] {
        HttpClient h(server.base() + "/api");
        for (int i = 0; !stop; ++i) {
          try {
            const auto r = h.post("/views", {{"name", "w" + std::to_string(w) + "-" + std::to_string(i)}, {"route", "/"}},
                                  {"Authorization: Bearer " + access});
            if (r.status == 201) {
              std::lock_guard lk(mu);
              acknowledged.insert(std::string(r.json().at("uuid").as_string()));
            }
          } catch (const std::exception&) {
            return;  // the server is gone
          }
        }
      });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    server.signal(SIGKILL);
    EXPECT_EQ(server.wait(), 128 + SIGKILL);
    stop = true;
    for (auto& t : writers) t.join();
  }
  ASSERT_GT(acknowledged.size(), 10u);

  ServerProcess again(db.url(), dir);
  HttpClient h(again.base() + "/api");
  const auto list = h.get("/views", {"Authorization: Bearer " + access}).json();
  std::set<std::string> stored;
  for (const auto& v : list.as_array()) stored.insert(std::string(v.at("uuid").as_string()));
  for (const auto& uuid : acknowledged) EXPECT_TRUE(stored.contains(uuid)) << uuid;
  EXPECT_EQ(h.post("/views", {{"name", "after restart"}, {"route", "/"}}, {"Authorization: Bearer " + access}).status, 201);
}

TEST(Process, StopLetsRequestsInFlightFinish) {
  const auto dir = tempDir("fx-stop");
  TestDatabase db(dir);
  // Real password hashing makes each sign-up take a noticeable while.
  ServerProcess server(db.url(), dir, {"--password-cost", "interactive", "--workers", "4"});
  std::atomic<int> finished{0}, refused{0}, broken{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < 8; ++i)
    clients.emplace_back([&, i] {
      HttpClient h(server.base() + "/api");
      try {
        const auto r = h.post("/users", {{"fullname", "Stop"}, {"email", "stop" + std::to_string(i) + "@example.com"},
                                         {"password", "Secret1!"}});
        (r.status == 201 ? finished : broken)++;
      } catch (const std::exception& e) {
        const std::string what = e.what();
        (what.find("Couldn't connect") != std::string::npos ? refused : broken)++;
      }
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  server.signal(SIGTERM);
  for (auto& t : clients) t.join();
  EXPECT_EQ(server.wait(), 0) << server.log();
  EXPECT_EQ(broken, 0);
  EXPECT_GT(finished, 0);
  EXPECT_EQ(finished + refused, 8);
  EXPECT_NE(server.log().find("finishing requests in flight"), std::string::npos);
}

}  // namespace
}  // namespace fx::test
