// Comparing results with values quoted to a number of significant digits.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

// Half a unit in the last quoted digit: a result within it reads as the quoted value.
inline double HalfUnit(double quoted, int digits) {
  if (quoted == 0.0) return 0.0;
  return 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(quoted))) - (digits - 1));
}

#define EXPECT_QUOTED(actual, quoted, digits) \
  EXPECT_NEAR((actual), (quoted), HalfUnit((quoted), (digits)))

// One instant of the years the program's clock covers, drawn from a fixed sequence so that a
// failure can be reproduced.
struct Instant {
  int16_t month, day, year, hour, minute, second;
};

class InstantSource {
 public:
  Instant Next() {
    static constexpr int16_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    Instant t{};
    t.year = Pick(1902, 2037);
    t.month = Pick(1, 12);
    const bool leap = t.year % 4 == 0 && (t.year % 100 != 0 || t.year % 400 == 0);
    t.day = Pick(1, static_cast<int16_t>(kDays[t.month - 1] + (t.month == 2 && leap ? 1 : 0)));
    t.hour = Pick(0, 23);
    t.minute = Pick(0, 59);
    t.second = Pick(0, 59);
    return t;
  }

 private:
  int16_t Pick(int16_t lo, int16_t hi) {
    return std::uniform_int_distribution<int16_t>(lo, hi)(random_);
  }
  std::mt19937 random_{19800127};
};
