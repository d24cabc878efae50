// Decimal and sexagesimal hours, local sidereal time, and the loops that bring values into
// range by whole steps.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "ast.h"
#include "ast_internal.h"
#include "quoted.h"

namespace {

struct Sexagesimal {
  int16_t units, minutes, seconds, hundredths;
  bool operator==(const Sexagesimal&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Sexagesimal& s) {
  return os << s.units << ' ' << s.minutes << "' " << s.seconds << '.' << s.hundredths << '"';
}

Sexagesimal Parts(double value) {
  Sexagesimal s{};
  AstHoursToHms(value, &s.units, &s.minutes, &s.seconds, &s.hundredths);
  return s;
}

TEST(AstUnitsTest, HmsToHoursKeepsEachSignAndDoesNotReduce) {
  EXPECT_EQ(AstHmsToHours(14, 36, 51), 14.614166666666666);
  EXPECT_EQ(AstHmsToHours(-3, 30, 0), -2.5);
  EXPECT_EQ(AstHmsToHours(28, 0, 0), 28.0);
  EXPECT_EQ(AstHmsToHours(0, 0, 90), 0.025);
}

TEST(AstUnitsTest, HoursToHmsTruncatesEveryPart) {
  struct Case {
    double value;
    Sexagesimal parts;
  } cases[] = {
      {12.5, {12, 30, 0, 0}},
      {0.5331279, {0, 31, 59, 26}},
      {23.9999999, {23, 59, 59, 99}},  // never rounds up to 24 h
      {1.0 / 3.0, {0, 20, 0, 0}},
      {25.25, {25, 15, 0, 0}},  // the units are not reduced
      {-1.5, {-1, -30, 0, 0}},  // a negative value gives negative parts
      {0.0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parts(c.value), c.parts) << c.value;
}

TEST(AstUnitsTest, GstToLstMovesBackWestwardAndWrapsIntoTheDay) {
  EXPECT_QUOTED(AstGstToLst(149.62, 4.667913313), 18.69324665, 10);
  EXPECT_EQ(AstGstToLst(0.0, 24.0), 0.0);
  EXPECT_QUOTED(AstGstToLst(360.0, 4.667913313), 4.667913313, 15);
  EXPECT_QUOTED(AstGstToLst(-360.0, 4.667913313), 4.667913313, 15);
  EXPECT_QUOTED(AstGstToLst(-15.0, 23.5), 0.5, 15);
}

// The loops as written, for comparison with their constant-time form.
double LiteralSubtractAtLeast(double v, double limit, double step) {
  while (v >= limit) v -= step;
  return v;
}
double LiteralSubtractAbove(double v, double limit, double step) {
  while (v > limit) v -= step;
  return v;
}
double LiteralAdd(double v, double limit, double step) {
  while (v < limit) v += step;
  return v;
}

// Values from tiny to millions, of either sign, with whole multiples of the steps and their
// neighbours, where rounding and the limits' equality tests decide.
std::vector<double> Samples() {
  std::vector<double> values;
  std::mt19937_64 random(360);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  std::uniform_int_distribution<int> exponent(-40, 22);
  for (int i = 0; i < 600; ++i) {
    const double v = std::ldexp(mantissa(random), exponent(random));
    values.push_back(v);
    values.push_back(-v);
  }
  for (double step : {24.0, 180.0, 360.0}) {
    for (double k : {-4000.0, -7.0, -6.0, -5.0, -1.0, 0.0, 1.0, 2.0, 5.0, 6.0, 7.0, 4000.0}) {
      const double v = k * step;
      values.insert(values.end(),
                    {v, std::nextafter(v, -1e9), std::nextafter(v, 1e9), v + 1e-9, v - 1e-9});
    }
  }
  values.insert(values.end(), {-1e-20, -0.0, 0.0, std::nan("")});
  return values;
}

TEST(AstUnitsTest, RangeLoopsGiveTheLiteralLoopsResultToTheBit) {
  struct Loop {
    double limit, step;
  } loops[] = {{24.0, 24.0},  {0.0, 24.0},    {360.0, 360.0}, {0.0, 360.0},
               {90.0, 180.0}, {180.0, 180.0}, {270.0, 180.0}, {360.0, 180.0}};
  for (const double v : Samples()) {
    for (const Loop& l : loops) {
      const auto same = [](double a, double b) {
        return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b) ||
               (std::isnan(a) && std::isnan(b));
      };
      EXPECT_PRED2(same, ast::SubtractWhileAtLeast(v, l.limit, l.step),
                   LiteralSubtractAtLeast(v, l.limit, l.step))
          << v << " limit " << l.limit << " step " << l.step;
      EXPECT_PRED2(same, ast::SubtractWhileAbove(v, l.limit, l.step),
                   LiteralSubtractAbove(v, l.limit, l.step))
          << v << " limit " << l.limit << " step " << l.step;
      EXPECT_PRED2(same, ast::AddWhileBelow(v, l.limit, l.step), LiteralAdd(v, l.limit, l.step))
          << v << " limit " << l.limit << " step " << l.step;
    }
  }
}

TEST(AstUnitsTest, RangeLoopsKeepTheBoundariesTheyAreWrittenWith) {
  EXPECT_EQ(ast::SubtractWhileAtLeast(24.0, 24.0, 24.0), 0.0);     // 24 h becomes 0 h
  EXPECT_EQ(ast::SubtractWhileAbove(360.0, 360.0, 360.0), 360.0);  // 360 degrees stays
  EXPECT_EQ(ast::SubtractWhileAbove(7200.0, 360.0, 360.0), 360.0);
  // A tiny negative value rounds up to the limit itself, as the loop written out does.
  EXPECT_EQ(ast::AddWhileBelow(-1e-20, 0.0, 24.0), 24.0);
}

}  // namespace
