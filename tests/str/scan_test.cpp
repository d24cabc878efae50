// Text to integers and back.
#include <gtest/gtest.h>

#include <string>

#include "str.h"

namespace {

TEST(ScanTest, ScansWithStateLeftForQueries) {
  struct Case {
    const char* text;
    int16_t base, is_signed;
    // The result keeps 16 bits: 70000 - 65536 = 4464.
    int16_t value;
    int stop;  // characters consumed
    // `digits` leaves out sign and prefix, so "0x1F" counts 2. In `status`, bit 1 means no digit
    // was found and bit 2 that only blanks, or nothing, follow. Those blanks are looked at but not
    // consumed: "12 \t " stops at 2 and still has bit 2. An empty text sets both.
    int16_t digits, status;
  } cases[] = {
      {"  -12x", 10, 1, -12, 5, 2, 0}, {"0x1F", 16, 0, 31, 4, 2, 2},
      {"0X10", 16, 0, 16, 4, 2, 2},    {"0", 16, 0, 0, 1, 1, 2},
      {"ff", 16, 0, 255, 2, 2, 2},     {"+", 10, 1, 0, 1, 0, 1 | 2},
      {"8", 8, 0, 0, 0, 0, 1},         {"70000", 10, 1, 4464, 5, 5, 2},
      {"12 \t ", 10, 1, 12, 2, 2, 2},  {"12 3", 10, 1, 12, 2, 2, 0},
      {"-5", 10, 0, 0, 0, 0, 1},  // unsigned: the sign is not a digit
      {"z", 36, 0, 0, 0, 0, 1},   // letters are digits in base 16 only
      {"\t+7", 10, 1, 7, 3, 1, 2},     {"", 10, 1, 0, 0, 0, 1 | 2},
  };
  for (const Case& c : cases) {
    const char* cursor = c.text;
    EXPECT_EQ(StrScanInt(&cursor, c.base, c.is_signed), c.value) << c.text;
    EXPECT_EQ(cursor - c.text, c.stop) << c.text;
    EXPECT_EQ(StrScanEnd(), cursor) << c.text;
    EXPECT_EQ(StrScanDigits(), c.digits) << c.text;
    EXPECT_EQ(StrScanStatus(), c.status) << c.text;
    EXPECT_EQ(StrScanClean() != 0, (c.status & 2) != 0) << c.text;
  }
}

TEST(ScanTest, ShortFormsLeaveTheCallersPointerAlone) {
  EXPECT_EQ(StrToHex("ff"), 255);
  EXPECT_EQ(StrToHex("0X10"), 16);
  EXPECT_EQ(StrToOct("17"), 15);
  // The value 0 is also what a real "0" gives; only bit 1 of the status tells the failure apart.
  EXPECT_EQ(StrToOct("8"), 0);
  EXPECT_EQ(StrScanStatus() & 1, 1);
  EXPECT_EQ(StrToInt("70000"), 4464);
  EXPECT_EQ(StrToInt("-32768"), -32768);
  EXPECT_EQ(StrToUInt("65535"), 65535);
  // A scan that succeeds comes first, so the bit checked below can only come from StrScanFail.
  StrToInt("5");
  StrScanFail();
  EXPECT_EQ(StrScanStatus() & 1, 1);
}

TEST(NumberTextTest, FromIntegersInAnyBase) {
  // The longest result is 32 binary digits and a terminator.
  char buf[40];
  struct Case {
    // `got` must be a string of its own: all rows write to the same `buf`, and kept pointers would
    // all show the last number. Bases outside 2 to 36, here 1 and 37, fall back to decimal, and a
    // negative number gets a minus in base 16 too.
    std::string got, want;
  } cases[] = {
      {StrFromInt(buf, -32768, 10), "-32768"},
      {StrFromInt(buf, -1, 16), "-1"},
      {StrFromInt(buf, 0, 2), "0"},
      {StrFromUInt(buf, 65535, 16), "FFFF"},
      {StrFromULong(buf, 0, 16), "0"},
      {StrFromULong(buf, 255, 1), "255"},
      {StrFromULong(buf, 255, 37), "255"},
      {StrFromULong(buf, 35, 36), "Z"},
      {StrFromULong(buf, 0xFFFFFFFF, 2), std::string(32, '1')},
      {StrFromLong(buf, INT32_MIN, 10), "-2147483648"},
      {StrFromLong(buf, -255, 16), "-FF"},
      {StrFromULong(buf, 4000000000u, 10), "4000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Decimals are written two digits at a time: every count of digits, odd and even, and the
// values at each change of count.
TEST(NumberTextTest, DecimalsOfEveryLength) {
  char buf[40];
  // 10009 splits into 1, 00 and 09, so it shows whether the inner pairs keep their leading zeros.
  const uint32_t values[] = {0, 9, 10, 99, 100, 999, 1000, 10009, 100000, 4294967295u};
  for (const uint32_t value : values) {
    EXPECT_EQ(std::string(StrFromULong(buf, value, 10)), std::to_string(value));
  }
}

}  // namespace
