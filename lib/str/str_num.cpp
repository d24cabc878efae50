// Integers to text in any base from 2 to 36.
#include <array>
#include <cstddef>

#include "str.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The decimal digit pairs 00 to 99.
constexpr std::array<char, 200> kPairs = [] {
  std::array<char, 200> pairs{};
  for (size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Nearly every number printed is a decimal of a digit or two: the digits are counted, then
// written from the last back, two at a time from the table.
char* Decimal(char* buf, uint32_t value) {
  size_t n = 1;
  for (uint32_t rest = value; rest >= 10; rest /= 10) ++n;
  char* p = buf + n;
  *p = 0;
  while (value >= 100) {
    const uint32_t pair = value % 100;
    value /= 100;
    *--p = kPairs[2 * pair + 1];
    *--p = kPairs[2 * pair];
  }
  if (value >= 10) {
    *--p = kPairs[2 * value + 1];
    *--p = kPairs[2 * value];
  } else {
    *--p = kDigits[value];
  }
  return buf;
}

char* Reverse(char* begin, char* end) {
  for (char* last = end - 1; begin < last; ++begin, --last) {
    const char c = *begin;
    *begin = *last;
    *last = c;
  }
  return end;
}

}  // namespace

char* StrFromULong(char* buf, uint32_t value, int16_t base) {
  const uint32_t b = (base < 2 || base > 36) ? 10u : static_cast<uint32_t>(base);
  // Decimal apart: its constant divisors become multiplies, where a divisor known only at
  // run time costs a hardware division per digit.
  if (b == 10) return Decimal(buf, value);
  char* p = buf;
  do {
    *p++ = kDigits[value % b];
    value /= b;
  } while (value != 0);
  *p = 0;
  Reverse(buf, p);
  return buf;
}

char* StrFromLong(char* buf, int32_t value, int16_t base) {
  if (value >= 0) return StrFromULong(buf, static_cast<uint32_t>(value), base);
  buf[0] = '-';
  StrFromULong(buf + 1, 0u - static_cast<uint32_t>(value), base);
  return buf;
}

char* StrFromInt(char* buf, int16_t value, int16_t base) { return StrFromLong(buf, value, base); }

char* StrFromUInt(char* buf, uint16_t value, int16_t base) {
  return StrFromULong(buf, value, base);
}
