// Integers to text in any base from 2 to 36.
#include "str.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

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
  char* p = buf;
  if (b == 10) {
    // Nearly every number printed is decimal: a constant divisor becomes a multiply, where
    // a divisor known only at run time costs a hardware division per digit.
    do {
      *p++ = kDigits[value % 10];
      value /= 10;
    } while (value != 0);
  } else {
    do {
      *p++ = kDigits[value % b];
      value /= b;
    } while (value != 0);
  }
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
