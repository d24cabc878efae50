// Bounded operations run on a buffer of exactly their size, inside a larger area filled with
// a guard byte: a write past the size, or before the buffer, changes a guard byte and fails
// the test, whatever the text left inside looks like.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

// A bounded operation on a buffer of `size` bytes.
using BoundedOp = std::function<void(char* buf, uint16_t size)>;

// Runs `op` on a buffer of `size` bytes that starts as `initial` (which must fit) and gives
// the text it left there; fails the test, naming `what`, when a byte outside the buffer
// changed or no zero was left inside it.
inline std::string InBounds(const char* what, uint16_t size, const char* initial,
                            const BoundedOp& op) {
  constexpr size_t kGuard = 16;
  constexpr size_t kMost = 256;
  constexpr char kFill = '\x7E';
  std::array<char, kMost + 2 * kGuard> area;
  area.fill(kFill);
  char* const buf = area.data() + kGuard;
  const size_t length = std::strlen(initial);
  if (size > kMost || (size > 0 && length >= size) || (size == 0 && length > 0)) {
    ADD_FAILURE() << what << ": the initial text does not fit";
    return {};
  }
  if (size > 0) std::memcpy(buf, initial, length + 1);
  op(buf, size);
  for (size_t i = 0; i < area.size(); ++i) {
    const bool inside = i >= kGuard && i < kGuard + size;
    if (!inside && area[i] != kFill) {
      ADD_FAILURE() << what << ": size " << size << ", a byte written at "
                    << static_cast<long>(i) - static_cast<long>(kGuard);
      break;
    }
  }
  if (size == 0) return {};
  if (std::memchr(buf, 0, size) == nullptr) {
    ADD_FAILURE() << what << ": no zero inside size " << size;
    return {};
  }
  return buf;
}
