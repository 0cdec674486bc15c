/*
 * Talks to a server on loopback at the level of bytes, and runs an ordinary client beside it.
 * Reads keep nothing back, so bytes not yet taken wait in the socket for the next read().
 */
#include "support/raw_connection.h"

#include "support/http_client.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace fx::test {

RawConnection::RawConnection(unsigned short port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("cannot connect");
}

RawConnection::~RawConnection() { ::close(fd_); }

bool RawConnection::send(std::string_view bytes) {
  // MSG_NOSIGNAL turns writing to a closed connection into an error instead of a SIGPIPE that
  // would end the test process.
  return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::string RawConnection::read(std::chrono::milliseconds wait, bool& closed) {
  std::string got;
  closed = false;
  // A fixed deadline, so bytes trickling in cannot extend the wait.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd_, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return got;
    char buf[4096];
    const auto n = ::recv(fd_, buf, sizeof buf, 0);
    // 0 is an orderly close and a negative result an error such as a reset; both count as closed.
    if (n <= 0) {
      closed = true;
      return got;
    }
    got.append(buf, static_cast<std::size_t>(n));
    if (got.find("\r\n\r\n") != std::string::npos) return got;  // a whole head is enough here
  }
}

Bystander::Bystander(const std::string& base)
    : thread_([this, base] {
        HttpClient h(base + "/api");
        while (!stop_) {
          try {
            (h.get("/health").status == 200 ? answered_ : failed_)++;
          } catch (const std::exception&) {
            // An exception leaving the thread would terminate the whole test program.
            failed_++;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
      }) {}

std::pair<int, int> Bystander::finish() {
  stop_ = true;
  // The destructor calls finish() again; by then there is nothing to join.
  if (thread_.joinable()) thread_.join();
  return {answered_, failed_};
}

}  // namespace fx::test
