// The engine's process-wide settings, put back before every test as a fresh program finds
// them (no floating-point function, '0' as the pad character, the default name tables and
// zone).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "str_fmt.h"
#include "str_state.h"
#include "tm_format.h"
#include "tm_state.h"

class FmtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StrResetState();
    TmResetState();
  }
};

// Formats into a buffer of `size` that lies inside a larger one filled with a guard
// byte, and fails the test if anything outside the first `size` bytes was touched or the
// text is not terminated inside them.
template <class... Args>
std::string Fmt(uint16_t size, const char* format, const Args&... args) {
  constexpr size_t kGuard = 16;
  constexpr char kFill = '\x7E';
  std::array<char, 512 + 2 * kGuard> area;
  area.fill(kFill);
  char* dest = area.data() + kGuard;
  StrFmtN(dest, size, StrFmtRuntime{format}, args...);
  for (size_t i = 0; i < area.size(); ++i) {
    const bool inside = i >= kGuard && i < kGuard + size;
    if (!inside && area[i] != kFill) {
      ADD_FAILURE() << "\"" << format << "\" with size " << size << " wrote outside at "
                    << static_cast<long>(i) - static_cast<long>(kGuard);
      break;
    }
  }
  if (size == 0) return {};
  if (std::string(dest, size).find('\0') == std::string::npos) {
    ADD_FAILURE() << "\"" << format << "\" left no zero inside size " << size;
    return {};
  }
  return dest;
}

// The same with room for any result of the tests.
template <class... Args>
std::string Fmt(const char* format, const Args&... args) {
  return Fmt(uint16_t{512}, format, args...);
}
