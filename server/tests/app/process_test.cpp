// The server as a process: a kill in the middle of writes loses no acknowledged write, on every write
// path, and a stop lets the requests in flight finish, and those of connections it had already taken.
#include "support/server_process.h"
#include "support/test_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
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
  // The mail arrives some time after the sign-up is answered, so the outbox is polled for up to
  // ten seconds. After that the token is still empty and the verification is tried without one.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (token.empty() && std::chrono::steady_clock::now() < deadline) {
    // With an error code, a missing outbox directory gives an empty range instead of an exception,
    // and the loop simply tries again.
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

// The write paths a kill must not lose: each answer carries the new record's uuid, and `list` reads
// the records back (an array, pages of {items}, or all of them as {items} whatever the page).
struct WritePath {
  // Both are paths under /api; list may already hold a query, as "/mechs?limit=100" does.
  std::string create, list;
  // Builds the request body for one record; writers pass a different tag each time so that records
  // do not collide.
  std::function<boost::json::value(const std::string& tag)> body;
};

// Collects uuids page by page until a page adds nothing new. With 45 records in pages of 20, pages
// 1 to 3 add 20, 20 and 5, and the empty page 4 ends the loop. A list that ignores the page number
// ends at page 2, because its repeated uuids leave the set unchanged.
std::set<std::string> listed(HttpClient& h, const std::string& path, const std::vector<std::string>& auth) {
  std::set<std::string> out;
  for (int page = 1;; ++page) {
    // The page is joined with "&" when the path has a query: "/mechs?limit=100&page=1", but
    // "/views?page=1".
    const auto j = h.get(path + (path.find('?') == std::string::npos ? "?" : "&") + "page=" + std::to_string(page), auth).json();
    const auto& items = j.is_array() ? j.as_array() : j.at("items").as_array();
    const auto before = out.size();
    for (const auto& v : items) out.insert(std::string(v.at("uuid").as_string()));
    if (j.is_array() || out.size() == before) return out;
  }
}

// Two writers for each write path post records to a real server process until it is killed. A
// second process then opens the same database, and every uuid that was answered with 201 must be
// listed there. A write that was cut off without an answer may or may not be stored, so nothing is
// asserted about it.
TEST(Process, AcknowledgedWritesSurviveAKill) {
  const auto dir = tempDir("fx-crash");
  TestDatabase db(dir);
  // These outlive the block of the first server, because the checks after the restart need them.
  // acknowledged has one set for each entry of paths, at the same index, and is guarded by mu
  // while the writers run.
  std::vector<std::set<std::string>> acknowledged;
  std::vector<std::string> auth;
  std::vector<WritePath> paths;
  {
    ServerProcess server(db.url(), dir);
    auth = {"Authorization: Bearer " + account(server, dir, "crash@example.com").access};
    HttpClient setup(server.base() + "/api");
    const auto owner = setup.post("/customers", {{"fullname", "Owner"}, {"mobile", "5145550100"}}, auth).json();
    const auto type = setup.get("/equipments", auth).json().at(0).at("id");
    paths = {
        {"/views", "/views", [](const std::string& tag) -> boost::json::value { return {{"name", tag}, {"route", "/"}}; }},
        {"/customers", "/customers",
         [n = std::make_shared<std::atomic<int>>(0)](const std::string& tag) -> boost::json::value {
           // The atomic counter gives each customer a different number, 5146000000, then
           // 5146000001, even with two threads calling. It sits behind a shared_ptr because
           // std::function needs a copyable callable and an atomic cannot be copied.
           return {{"fullname", tag}, {"mobile", "514" + std::to_string(6000000 + (*n)++)}};
         }},
        {"/mechs", "/mechs?limit=100", [customer = owner.at("uuid"), type](const std::string& tag) -> boost::json::value {
           return {{"mech", {{"customerUuid", customer}, {"type", {{"id", type}}}, {"serialNumber", tag}}}};
         }},
        {"/users/invite", "/users",
         [](std::string tag) -> boost::json::value {
           // Only "after restart" holds a space; the tag also serves as user name and email, so it
           // becomes "after-restart".
           std::replace(tag.begin(), tag.end(), ' ', '-');
           return {{"fullname", tag}, {"username", tag}, {"email", tag + "@example.com"}};
         }},
    };
    acknowledged.resize(paths.size());
    std::mutex mu;
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (std::size_t w = 0; w < 2 * paths.size(); ++w)
      writers.emplace_back([&, w] {
        // With four paths there are eight writers, and writers 1 and 5 both create customers. The
        // writer's number is in the tag, so their records still differ.
        const auto kind = w % paths.size();
        HttpClient h(server.base() + "/api");
        for (int i = 0; !stop; ++i) {
          try {
            const auto r = h.post(paths[kind].create, paths[kind].body("w" + std::to_string(w) + "-" + std::to_string(i)), auth);
            if (r.status == 201) {
              std::lock_guard lk(mu);
              // Recorded only once the whole answer has been read, which is what makes the write
              // an acknowledged one.
              acknowledged[kind].insert(std::string(r.json().at("uuid").as_string()));
            } else {
              // Before the kill, any status other than 201 is a failure in its own right, and it
              // ends this writer.
              ADD_FAILURE() << paths[kind].create << " " << r.status << " " << r.body;
              return;
            }
          } catch (const std::exception&) {
            return;  // the server is gone
          }
        }
      });
    // The kill comes once every path has a few acknowledged writes, however slow the build is.
    const auto enough = [&] {
      std::lock_guard lk(mu);
      return std::all_of(acknowledged.begin(), acknowledged.end(), [](const auto& a) { return a.size() > 5; });
    };
    // If a path is still short after sixty seconds, the kill comes anyway and the size check after
    // the restart reports it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!enough() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // and writes are in flight when it comes
    // SIGKILL cannot be caught, so no shutdown code runs and only what was already handed to
    // storage can survive.
    server.signal(SIGKILL);
    EXPECT_EQ(server.wait(), 128 + SIGKILL);
    // Most writers end on a failed request; the flag stops the others. All must be joined before
    // the mutex and the server they refer to go out of scope.
    stop = true;
    for (auto& t : writers) t.join();
  }

  ServerProcess again(db.url(), dir);
  HttpClient h(again.base() + "/api");
  for (std::size_t k = 0; k < paths.size(); ++k) {
    SCOPED_TRACE(paths[k].create);
    EXPECT_GT(acknowledged[k].size(), 5u);
    // The token issued by the killed process is used again, so the new process has to accept it as
    // well.
    const auto stored = listed(h, paths[k].list, auth);
    for (const auto& uuid : acknowledged[k]) EXPECT_TRUE(stored.contains(uuid)) << uuid;
    // The restarted server must also take new writes. The customer counter carries on from before
    // the kill, so this number is new too.
    EXPECT_EQ(h.post(paths[k].create, paths[k].body("after restart"), auth).status, 201);
  }
}

// Eight sign-ups run against four workers when the stop arrives. Each must either get its 201 or
// fail to connect at all; an accepted request that is dropped or answered otherwise counts as
// broken.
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
        // A client that could not connect has sent nothing, so no request of its was lost.
        const std::string what = e.what();
        (what.find("Couldn't connect") != std::string::npos ? refused : broken)++;
      }
    });
  // Gives the sign-ups time to reach the server. A signal sent at once could leave all eight
  // refused, and the check that some finished would fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  server.signal(SIGTERM);
  for (auto& t : clients) t.join();
  EXPECT_EQ(server.wait(), 0) << server.log();
  EXPECT_EQ(broken, 0);
  EXPECT_GT(finished, 0);
  EXPECT_EQ(finished + refused, 8);
  EXPECT_NE(server.log().find("finishing requests in flight"), std::string::npos);
}

// A client that connected before the stop and sends its request a moment after it is answered, where
// closing the listener used to reset it with a request it believed sent.
TEST(Process, StopAnswersConnectionsTakenBeforeIt) {
  const auto dir = tempDir("fx-stop-late");
  TestDatabase db(dir);
  ServerProcess server(db.url(), dir);
  std::vector<int> sockets;
  for (int i = 0; i < 3; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(server.port());
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The connection is made but nothing is sent on it until after the signal.
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    sockets.push_back(fd);
  }
  server.signal(SIGTERM);
  // Lets the server begin its stop, so that the requests below arrive during it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (const int fd : sockets) {
    const std::string request = "GET /api/health HTTP/1.1\r\nHost: localhost\r\n\r\n";
    // MSG_NOSIGNAL turns a write to a closed connection into an error result; otherwise SIGPIPE
    // would end the test process.
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    std::string answer;
    char buf[4096];
    // Reads until the server closes the connection, so an answer split over several reads is put
    // together first.
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    EXPECT_EQ(answer.substr(0, 15), "HTTP/1.1 200 OK") << answer;
    // The request did not ask for this, and HTTP/1.1 keeps connections open by default, so the
    // header shows the server ending the connection itself.
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
  }
  EXPECT_EQ(server.wait(), 0) << server.log();
}

// Lets a server write its files, then checks the mode of each regular file below its directory.
// Directories are not checked.
TEST(Process, WritesFilesForItsOwnUserOnly) {
  const auto dir = tempDir("fx-files");
  TestDatabase db(dir);
  {
    ServerProcess server(db.url(), dir);
    account(server, dir, "files@example.com");  // writes the outbox
  }
  std::vector<std::filesystem::path> written;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() != ".log") written.push_back(e.path());  // the log is the harness's
  // Without this, an empty directory would pass with nothing checked.
  ASSERT_FALSE(written.empty());
  for (const auto& p : written) {
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
    // 077 covers the group and other bits: mode 0600 gives 0 and passes, while 0640 gives 040 and
    // fails.
    EXPECT_EQ(st.st_mode & 077, 0u) << p << " is open to others";
  }
}

}  // namespace
}  // namespace fx::test
