/*
 * Runs the server binary as a child process for a test. The constructor picks a port, starts the
 * child and polls its health address, so once it returns the server is answering. A test may then
 * end it with signal() and wait(); otherwise the destructor kills it. Its output goes to a log
 * file, which is quoted when the start fails.
 */
#include "support/server_process.h"

#include "support/http_client.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fx::test {

unsigned short freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  // The port stays 0, which asks the kernel for a free one; getsockname() then reads back which it
  // chose.
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

ServerProcess::ServerProcess(const std::string& database, const std::filesystem::path& dataDir,
                             std::vector<std::string> flags) {
  port_ = freePort();
  // The port in the name keeps apart the logs of servers sharing a data directory.
  logFile_ = dataDir / ("server-" + std::to_string(port_) + ".log");
  std::vector<std::string> args = {FERROVEX_SERVER_BINARY,
                                   "--listen", "127.0.0.1:" + std::to_string(port_),
                                   "--database", database,
                                   "--data-dir", dataDir.string(),
                                   "--web-root", "",
                                   "--vehicle-data", FERROVEX_VEHICLE_DATA_FILE,
                                   "--public-url", "http://app.test",
                                   "--rate-limits", "off",
                                   "--password-cost", "min",
                                   "--secret-key", "test-signing-key-0123456789-0123456789"};
  args.insert(args.end(), flags.begin(), flags.end());
  pid_ = ::fork();
  if (pid_ == 0) {
    const int fd = ::open(logFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must stay unchanged until execv()
    // replaces the process.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  HttpClient probe(base() + "/api");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    try {
      if (probe.get("/health").status == 200) return;
    } catch (const std::exception&) {
    }
    int status = 0;
    // Notices a child that died early instead of polling for the full 20 seconds. It has been
    // reaped here, so its pid is dropped.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("server exited at start:\n" + log());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw std::runtime_error("server did not start:\n" + log());
}

ServerProcess::~ServerProcess() {
  // After wait() the pid is -1, and kill() with -1 would signal every process it may reach.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void ServerProcess::signal(int sig) { ::kill(pid_, sig); }

int ServerProcess::wait() {
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  // Follows the shell's convention for death by signal: SIGKILL, 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ServerProcess::log() const {
  std::ifstream in(logFile_);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace fx::test
