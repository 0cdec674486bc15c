// ferrovex-server: composition only.
#include "app/config.h"
#include "app/server_app.h"

#include <spdlog/spdlog.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << fx::app::helpText();
      return 0;
    }
  fx::app::Config config;
  try {
    config = fx::app::loadConfig(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "ferrovex-server: " << e.what() << "\n(--help lists the settings)\n";
    return 2;
  }
  spdlog::set_level(spdlog::level::from_str(config.logLevel));
  spdlog::set_pattern("%Y-%m-%dT%H:%M:%S.%e %^%l%$ %v");

  // Signals are taken by this thread only, after the others start with them blocked.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  // The database, uploaded files, the mail outbox and the signing key are the server's alone.
  ::umask(077);

  // Every connection is an open file: take all the system allows (the soft limit is often 1024).
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  try {
    fx::app::App app(config);
    const auto port = app.start();
    spdlog::info("listening on http://{}:{}", config.host(), port);
    int sig = 0;
    sigwait(&signals, &sig);
    spdlog::info("stopping ({}): finishing requests in flight", sig == SIGTERM ? "SIGTERM" : "SIGINT");
    app.stop();
    spdlog::info("stopped");
  } catch (const std::exception& e) {
    spdlog::critical("cannot start: {}", e.what());
    return 1;
  }
  return 0;
}
