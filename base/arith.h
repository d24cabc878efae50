// Integer conversions and wrapping arithmetic with the results of the 16-bit machine.
//
// The program was written for 16-bit integers, truncation toward zero and the 8087's
// conversion rules. C++ leaves a double outside an integer's range, a NaN, and signed
// overflow undefined; these helpers give every such case the machine's defined answer.
// No other code converts a double to an integer.
#pragma once

#include <cmath>
#include <cstdint>

// Truncates toward zero. NaN and values outside [-32768, 32767] give the 8087's
// "integer indefinite" for a word, -32768.
constexpr int16_t ToInt16(double value) {
  if (!(value > -32769.0 && value < 32768.0)) return INT16_MIN;  // also catches NaN
  return static_cast<int16_t>(value);
}

// Truncates toward zero. NaN and values outside the 32-bit range give INT32_MIN.
constexpr int32_t ToInt32(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Two's-complement narrowing: keeps the low 16 or 32 bits (defined since C++20, spelt out
// here so that every narrowing in the project reads the same).
constexpr int16_t Wrap16(int64_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}
constexpr uint16_t WrapU16(int64_t value) { return static_cast<uint16_t>(value); }
constexpr int32_t Wrap32(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// 16-bit arithmetic as the 8086 does it: the result wraps modulo 2^16.
constexpr int16_t Add16(int16_t a, int16_t b) { return Wrap16(int64_t{a} + b); }
constexpr int16_t Sub16(int16_t a, int16_t b) { return Wrap16(int64_t{a} - b); }
constexpr int16_t Mul16(int16_t a, int16_t b) { return Wrap16(int64_t{a} * b); }
constexpr int16_t Neg16(int16_t a) { return Wrap16(-int64_t{a}); }

// 32-bit arithmetic with wrap-around.
constexpr int32_t Add32(int32_t a, int32_t b) { return Wrap32(int64_t{a} + b); }
constexpr int32_t Sub32(int32_t a, int32_t b) { return Wrap32(int64_t{a} - b); }
constexpr int32_t Mul32(int32_t a, int32_t b) {
  return Wrap32(static_cast<int64_t>(static_cast<uint32_t>(a) *
                                     static_cast<uint64_t>(static_cast<uint32_t>(b))));
}
constexpr int32_t Neg32(int32_t a) { return Wrap32(-int64_t{a}); }

// Truncating division and remainder as the 8086's IDIV gives them, with the cases C++
// leaves undefined (division by zero, INT_MIN / -1) answered with 0 instead of a trap.
constexpr int16_t Div16(int16_t a, int16_t b) {
  return b == 0 ? int16_t{0} : Wrap16(int64_t{a} / b);
}
constexpr int16_t Mod16(int16_t a, int16_t b) {
  return b == 0 ? int16_t{0} : Wrap16(int64_t{a} % b);
}
constexpr int32_t Div32(int32_t a, int32_t b) { return b == 0 ? 0 : Wrap32(int64_t{a} / b); }
constexpr int32_t Mod32(int32_t a, int32_t b) { return b == 0 ? 0 : Wrap32(int64_t{a} % b); }
