#pragma once
// The real server binary as a child process, for tests that stop or kill it.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fx::test {

class ServerProcess {
 public:
  // Starts build/server/ferrovex-server with these flags on a free port and waits until it answers.
  ServerProcess(const std::string& database, const std::filesystem::path& dataDir, std::vector<std::string> flags = {});
  ~ServerProcess();
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  unsigned short port() const { return port_; }
  void signal(int sig);
  // Waits for the process to end; returns its exit status (or 128 + signal).
  int wait();
  std::string log() const;

 private:
  pid_t pid_ = -1;
  unsigned short port_ = 0;
  std::filesystem::path logFile_;
};

unsigned short freePort();

}  // namespace fx::test
