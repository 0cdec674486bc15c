#pragma once
// What every target holds its parser to: the only exception outside input may cause is a refusal the
// server answers with a 4xx envelope. Anything else escaping would reach the client as a 500.
#include "core/error.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fx::fuzz {

// Stops the run; libFuzzer keeps the input that got here.
[[noreturn]] inline void fail(std::string_view what) {
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

inline void check(bool ok, std::string_view what) {
  if (!ok) fail(what);
}

// Runs f; a refusal must be a 4xx, and nothing else may escape (libFuzzer reports it as a crash).
template <class F>
void refusalsOnly(F&& f) {
  try {
    f();
  } catch (const ApiError& e) {
    if (e.status() < 400 || e.status() >= 500) fail("refusal with status " + std::to_string(e.status()) + ": " + e.what());
  }
}

}  // namespace fx::fuzz
