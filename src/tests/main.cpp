// The shell's tests need a display (scripts/tests/70-shell runs them under Xvfb).
#include "app/build_config.h"
#include "platform/event_loop.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  try {
    fx::shell::platform::initialise(std::string(fx::shell::build::kIdentifier), "Ferrovex tests");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s (run the tests under Xvfb)\n", e.what());
    return 1;
  }
  return RUN_ALL_TESTS();
}
