// What the fuzz targets share: reading a fuzzer's input as a stream of operands, and the
// check that stops a run at the first broken property.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The bytes of one input; past the end every read gives zeros.
struct FuzzInput {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;

  bool Empty() const { return pos >= size; }
  uint8_t Byte() { return pos < size ? data[pos++] : 0; }
  // n bytes, least significant first.
  uint64_t Bits(size_t n) {
    uint64_t bits = 0;
    for (size_t i = 0; i < n; ++i) bits |= uint64_t{Byte()} << (8 * i);
    return bits;
  }
  // Text up to a zero byte or the end; the zero is consumed.
  std::string Text() {
    std::string text;
    while (pos < size && data[pos] != 0) text += static_cast<char>(data[pos++]);
    if (pos < size) ++pos;
    return text;
  }
};

// Traps, so that libFuzzer keeps the input and the replay test fails.
inline void FuzzCheck(bool ok) {
  if (!ok) __builtin_trap();
}
