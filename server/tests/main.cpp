/*
 * Sets up crypto, signals and logging once for the process, then runs the tests.
 */
#include "core/crypto.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <csignal>
#include <cstdlib>

int main(int argc, char** argv) {
  fx::crypto::init();
  // Writing to a closed connection then returns an error instead of ending the whole run.
  std::signal(SIGPIPE, SIG_IGN);
  spdlog::set_level(std::getenv("FERROVEX_TEST_LOG") ? spdlog::level::info : spdlog::level::err);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
