// Abuse limits at the transport: oversized bodies and uploads, clients that send a byte a second, and
// hundreds of idle connections. Each is shown to leave the server answering everybody else.
#include "http/server.h"
#include "support/raw_connection.h"
#include "support/server_process.h"
#include "support/test_server.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace fx::test {
namespace {
using namespace std::chrono_literals;

// Uses the hard limit on open files for this process (the test holds hundreds of connections).
std::size_t raiseOpenFiles() {
  rlimit r{};
  ::getrlimit(RLIMIT_NOFILE, &r);
  r.rlim_cur = r.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &r);
  return r.rlim_cur;
}

TEST(AbuseLimits, OversizedBodiesAndUploadsAreRefusedWhileOthersAreServed) {
  TestServer s([](app::Config& c) { c.maxBodyMb = 2; });
  const auto owner = s.newAccount("owner@example.com");
  Bystander others(s.base());
  HttpClient h(s.base() + "/api");

  // An upload past the request limit, declared or streamed without a length, is refused before it is read.
  const std::string type = "Content-Type: multipart/form-data; boundary=x";
  const std::string upload = "--x\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.jpg\"\r\n\r\n" +
                             std::string(3 << 20, 'j') + "\r\n--x--\r\n";
  for (int i = 0; i < 3; ++i) {
    const auto r = h.request("POST", "/views", upload, {type, owner.auth()[0]});
    EXPECT_EQ(r.status, 413);
    EXPECT_EQ(r.json().at("message").as_string(), "ERR_PAYLOAD_TOO_LARGE");
  }
  RawConnection chunked(s.port());
  ASSERT_TRUE(chunked.send("POST /api/views HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n" + type + "\r\n" +
                           owner.auth()[0] + "\r\n\r\n300000\r\njjjj"));  // a 3 MB chunk announced
  bool closed = false;
  EXPECT_NE(chunked.read(5s, closed).find("HTTP/1.1 413"), std::string::npos);

  // A JSON body is held to the JSON limit whatever type it claims: labelled multipart, it would
  // otherwise be parsed at the size of an upload.
  std::string manyValues = "{\"name\":\"x\",\"route\":\"/\",\"params\":[0";
  while (manyValues.size() < (1200u << 10)) manyValues += ",0";
  manyValues += "]}";
  for (const auto& contentType : {std::string("Content-Type: application/json"), type}) {
    const auto r = h.request("POST", "/views", manyValues, {contentType, owner.auth()[0]});
    EXPECT_EQ(r.status, 413) << contentType << " " << r.body.substr(0, 200);
  }

  EXPECT_EQ(h.get("/views", owner.auth()).json().as_array().size(), 0u);  // nothing was stored
  const auto [answered, failed] = others.finish();
  EXPECT_GT(answered, 0);
  EXPECT_EQ(failed, 0);
}

TEST(AbuseLimits, ClientsSendingAByteASecondAreClosedByTheReadTimeout) {
  TestServer s([](app::Config& c) { c.readTimeoutSeconds = 2; });
  Bystander others(s.base());
  // Slow in the head of the request, or in a body whose length was announced.
  const std::string slowHead = "GET /api/health HTTP/1.1\r\nHost: slow.example\r\nAccept: */*\r\n\r\n";
  std::string body = R"({"username":"slow@example.com","password":"x"})";
  body.resize(60, ' ');
  const std::string slowBody = "POST /api/auth HTTP/1.1\r\nHost: slow.example\r\nContent-Type: application/json\r\n"
                               "Content-Length: 60\r\n\r\n" + body;
  const auto headLength = slowBody.find("\r\n\r\n") + 4;
  std::atomic<int> closedEarly{0}, completed{0};
  std::vector<std::unique_ptr<RawConnection>> conns;
  for (int i = 0; i < 12; ++i) conns.push_back(std::make_unique<RawConnection>(s.port()));
  std::vector<std::thread> slow;
  for (int i = 0; i < 12; ++i)
    slow.emplace_back([&, i] {
      auto& c = *conns[i];
      const auto& text = i % 2 ? slowBody : slowHead;
      std::size_t sent = i % 2 ? headLength : 0;
      bool closed = sent && !c.send(text.substr(0, sent)), answered = false;
      for (; sent < text.size() && !closed && !answered; ++sent) {
        closed = !c.send(text.substr(sent, 1));
        if (!closed) answered = !c.read(1s, closed).empty();  // one byte a second
      }
      (closed && !answered ? closedEarly : completed)++;
    });
  for (auto& t : slow) t.join();
  EXPECT_EQ(closedEarly, 12);
  EXPECT_EQ(completed, 0);
  const auto [answered, failed] = others.finish();
  EXPECT_GT(answered, 0);
  EXPECT_EQ(failed, 0);
}

TEST(AbuseLimits, HundredsOfIdleConnectionsDoNotStopTheServer) {
  const auto openFiles = raiseOpenFiles();
  const std::size_t idle = std::min<std::size_t>(600, openFiles > 400 ? openFiles - 200 : 200);
  ASSERT_GE(idle, 200u) << "too few open files allowed";
  const auto dir = tempDir("fx-idle");
  TestDatabase db(dir);
  ServerProcess server(db.url(), dir, {"--workers", "2"});

  // Half say nothing, half stop in the middle of a request.
  const std::string request = "GET /api/health HTTP/1.1\r\nHost: idle.example\r\n\r\n";
  std::vector<std::unique_ptr<RawConnection>> conns;
  for (std::size_t i = 0; i < idle; ++i) {
    conns.push_back(std::make_unique<RawConnection>(server.port()));
    if (i % 2) {
      ASSERT_TRUE(conns.back()->send(request.substr(0, 20)));
    }
  }

  HttpClient h(server.base() + "/api");
  for (int i = 0; i < 20; ++i) ASSERT_EQ(h.get("/health").status, 200);
  EXPECT_EQ(h.post("/users", {{"fullname", "Busy"}, {"email", "busy@example.com"}, {"password", "Secret1!"}}).status, 201);

  // Every idle connection was held, and is served once it speaks.
  std::size_t served = 0;
  for (std::size_t i = 0; i < conns.size(); ++i) conns[i]->send(i % 2 ? request.substr(20) : request);
  for (auto& c : conns) {
    bool closed = false;
    served += c->read(10s, closed).starts_with("HTTP/1.1 200");
  }
  EXPECT_EQ(served, conns.size());
  std::filesystem::remove_all(dir);
}

TEST(AbuseLimits, AtTheConnectionCapTheLongestIdleConnectionsMakeRoom) {
  http::Router router;
  std::atomic<bool> entered{false}, release{false};
  router.get("/health", [](http::Context&) { return http::Response::json({{"version", "test"}}); }, http::Access::Public);
  router.get("/slow", [&](http::Context&) {
    entered = true;
    while (!release) std::this_thread::sleep_for(10ms);
    return http::Response::json({{"done", true}});
  }, http::Access::Public);
  const http::Pipeline pipeline(router, {}, [](const http::Request&) -> Principal { throw std::logic_error("no sessions"); });
  http::ServerOptions options;
  options.port = 0;
  options.maxConnections = 20;
  http::Server server(pipeline, options);
  const auto port = server.start();

  // The oldest connection is serving a request: it is not idle, so it is never chosen.
  RawConnection busy(port);
  ASSERT_TRUE(busy.send("GET /api/slow HTTP/1.1\r\nHost: x\r\n\r\n"));
  while (!entered) std::this_thread::sleep_for(5ms);

  // Three times the cap in idle connections, then an ordinary client: answered at once.
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 60; ++i) idle.push_back(std::make_unique<RawConnection>(port));
  HttpClient h("http://127.0.0.1:" + std::to_string(port) + "/api");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(h.get("/health").status, 200);

  // Each connection past the cap closed the one that had waited longest; the newest stay open.
  bool closed = false;
  std::size_t evicted = 0;
  for (auto& c : idle) {
    c->read(evicted < 40 ? 2s : 200ms, closed);
    evicted += closed;
  }
  EXPECT_GE(evicted, 40u);
  for (std::size_t i = idle.size() - 10; i < idle.size(); ++i) {
    idle[i]->read(100ms, closed);
    EXPECT_FALSE(closed) << i;
  }
  release = true;
  EXPECT_NE(busy.read(5s, closed).find("HTTP/1.1 200"), std::string::npos);
  server.stop();
}

}  // namespace
}  // namespace fx::test
