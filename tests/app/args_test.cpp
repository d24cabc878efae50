// The command line's numbers: the decimal forms, the forms that are not numbers, and values
// too large for their type.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app_args.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ArgToDoubleTest, ReadsTheDecimalFormsAndNothingElse) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"8", 8.0},
      {"149.62", 149.62},
      {"-5", -5.0},
      {"+5.5", 5.5},
      {" \t\v\f\r\n24", 24.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"2.5e1", 25.0},
      {"25E-1", 2.5},
      {"1e+2", 100.0},
      {"7e", 7.0},  // no exponent digits: the number ends before the letter
      {"7e+", 7.0},
      {"3.5x", 3.5},  // trailing characters are ignored
      {"12:30", 12.0},
      {"abc", 0.0},
      {"", 0.0},
      {".", 0.0},
      {"-", 0.0},
      {"+.e5", 0.0},
      {"nan", 0.0},  // forms the program never knew are text like any other
      {"-inf", 0.0},
      {"infinity", 0.0},
      {"0x1p3", 0.0},  // the leading 0 is all of the number
      {"0x18", 0.0},
      {"1e-400", 0.0},  // too small for a double
      {"0.000e999999", 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(ArgToDouble(c.text), c.value) << '"' << c.text << '"';
}

TEST(ArgToDoubleTest, TooLargeForADoubleIsInfinite) {
  const char* const cases[] = {"1e400", "1e99999999999999999999", "0.001e312", "-1e309"};
  for (const char* text : cases) EXPECT_TRUE(std::isinf(ArgToDouble(text))) << text;
  EXPECT_EQ(ArgToDouble("-1e309"), -kInf);
  std::string digits(400, '9');
  EXPECT_EQ(ArgToDouble(digits.c_str()), kInf);
}

TEST(ArgToIntegerTest, TakesTheWholeDecimalValue) {
  struct Case {
    const char* text;
    int64_t value;
  } cases[] = {
      {"0", 0},
      {"2", 2},
      {"-1", -1},
      {"+2", 2},
      {"  1x", 1},
      {"65536", 65536},  // not wrapped into a word
      {"70000", 70000},
      {"-65535", -65535},
      {"2.9", 2},
      {"abc", 0},
      {"0x2", 0},
      {"", 0},
      {"99999999999999999999999", std::numeric_limits<int64_t>::max()},
      {"-99999999999999999999999", -std::numeric_limits<int64_t>::max()},
  };
  for (const Case& c : cases) EXPECT_EQ(ArgToInteger(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
