// Doubles to integers and wrapping arithmetic, as the 16-bit machine gives them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "arith.h"

namespace {

// Neither value has an integer counterpart. The tables expect both to give the lowest value of the
// target type, as a finite number out of range does.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The range is judged after truncation: 32767.99 still gives 32767, but 32768.0 is out. Since
// -32768 is also a proper result, as for -32768.99, the answer alone does not reveal an overflow.
TEST(ArithTest, ToInt16TruncatesTowardZeroAndGivesIndefiniteOutOfRange) {
  struct Case {
    double in;
    int16_t out;
  } cases[] = {
      {0.0, 0},          {-0.0, 0},           {2.9, 2},          {-2.9, -2},
      {32767.99, 32767}, {-32768.99, -32768}, {32768.0, -32768}, {-32769.0, -32768},
      {1e300, -32768},   {-kInf, -32768},     {kInf, -32768},    {kNaN, -32768},
      {4.9e-324, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ToInt16(c.in), c.out) << c.in;
}

TEST(ArithTest, ToInt32TruncatesTowardZeroAndGivesIndefiniteOutOfRange) {
  struct Case {
    double in;
    int32_t out;
  } cases[] = {
      {2451545.75, 2451545},      {-2451545.75, -2451545},   {2147483647.5, 2147483647},
      {-2147483648.5, INT32_MIN}, {2147483648.0, INT32_MIN}, {kNaN, INT32_MIN},
      {-kInf, INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ToInt32(c.in), c.out) << c.in;
}

TEST(ArithTest, SixteenAndThirtyTwoBitArithmeticWraps) {
  EXPECT_EQ(Add16(32767, 1), -32768);
  EXPECT_EQ(Sub16(-32768, 1), 32767);
  EXPECT_EQ(Mul16(300, 300), 24464);  // 90000 - 65536
  EXPECT_EQ(Neg16(-32768), -32768);
  EXPECT_EQ(Div16(-32768, -1), -32768);
  // A zero divisor yields 0 here instead of trapping.
  EXPECT_EQ(Div16(7, 0), 0);
  // The remainder takes the dividend's sign: -7 = -3 * 2 - 1.
  EXPECT_EQ(Mod16(-7, 2), -1);
  EXPECT_EQ(Add32(INT32_MAX, 1), INT32_MIN);
  EXPECT_EQ(Mul32(65536, 65536), 0);
  EXPECT_EQ(Mul32(-3, 5), -15);
  EXPECT_EQ(Div32(INT32_MIN, -1), INT32_MIN);
  // 70000 - 65536 = 4464.
  EXPECT_EQ(Wrap16(70000), 4464);
}

}  // namespace
