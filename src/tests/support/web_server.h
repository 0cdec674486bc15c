#pragma once
// A local web server for the shell's tests: plain HTTP, or HTTPS with a certificate from a test
// certificate authority generated with openssl for this run. It runs on its own thread.
#include "support/tools.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fx::shell::test {

// A certificate authority and a server certificate for 127.0.0.1 signed by it.
struct TestCa {
  TestCa();
  std::string caFile() const { return (dir / "ca.pem").string(); }
  std::string certFile() const { return (dir / "server.pem").string(); }
  std::string keyFile() const { return (dir / "server.key").string(); }
  TempDir dir;
};

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "text/html";
};

struct Seen {
  std::string path;
  std::string accept;
};

class WebServer {
 public:
  // HTTPS when `ca` is given.
  explicit WebServer(const TestCa* ca = nullptr);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  std::string base() const { return base_; }  // "https://127.0.0.1:PORT"
  void set(const std::string& path, Reply reply);
  std::vector<Seen> seen() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
  std::string base_;
};

}  // namespace fx::shell::test
