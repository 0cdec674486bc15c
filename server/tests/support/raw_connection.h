#pragma once
// Clients for transport tests: a plain TCP connection, for clients no HTTP library would be, and a
// bystander that keeps asking GET /api/health while something else goes on.
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace fx::test {

class RawConnection {
 public:
  explicit RawConnection(unsigned short port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // False once the server has closed the connection.
  bool send(std::string_view bytes);
  // Waits up to `wait` for bytes or the end of the connection. Returns what arrived, at the latest once
  // a whole head has; `closed` tells whether the server ended the connection.
  std::string read(std::chrono::milliseconds wait, bool& closed);

 private:
  int fd_;
};

// Requests from an ordinary client, one every 50 ms; counts the ones not answered 200.
class Bystander {
 public:
  explicit Bystander(const std::string& base);
  ~Bystander() { finish(); }
  // Stops and returns {answered, failed}.
  std::pair<int, int> finish();

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> answered_{0}, failed_{0};
  std::thread thread_;
};

}  // namespace fx::test
