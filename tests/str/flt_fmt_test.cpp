// Floating-point conversion through the engine and its steps.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "flt_fmt.h"
#include "fmt_fixture.h"

namespace {

class FltFmtTest : public FmtTest {
 protected:
  void SetUp() override {
    FmtTest::SetUp();
    StrFmtFlts();
  }
};

struct Row {
  const char* format;
  double value;
  const char* want;
};

void ExpectRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    EXPECT_EQ(Fmt(row.format, row.value), row.want) << row.format << " of " << row.value;
  }
}

TEST_F(FltFmtTest, EdgeCases) {
  ExpectRows({
      {"%f", 3.14159265, "3.141593"},
      {"%e", 3.14159265, "0.314159E+01"},
      {"%e", 31415.9, "0.314159E+05"},
      {"%f", 1.0, "1.000000"},
      {"%e", 1.0, "0.100000E+01"},
      {"%e", 0.1, "0.100000E+00"},
      {"%f", 9.9999999, "10.000000"},
      {"%f", 0.001234, "0.001234"},
      {"%f", 0.0099999, "0.010000"},
      {"%f", 0.0000006, "0.000001"},
      {"%f", 0.00000006, "0.000000"},
      {"%.0f", 3.7, "4."},
      {"%.0f", 0.37, "0."},
      {"%.0f", 0.5, "1."},
      {"%.2f", -2.5, "-2.50"},
      {"%.2f", -0.0, "0.00"},
      {"%f", 0.0, "0.000000"},
      {"%e", 0.0, "0.000000E-308"},
      {"%g", 123456.0, "0.123456E+06"},
      {"%g", 99999.9, "99999.900000"},
      {"%g", 999999.5, "1.000000E+06"},
      {"%g", 1e-10, "0.000000"},
      {"%.3e", 1e-100, "0.100E-99"},
      {"%.11f", 2451545.0, "2451544.99999999997"},
      {"%.11f", 2451545.25, "2451545.25000000012"},
  });
}

TEST_F(FltFmtTest, StylesSignsAndCarries) {
  ExpectRows({
      {"%E", 2.5, "0.250000E+01"},
      {"%G", 2.5, "2.500000"},
      {"%.2e", 0.999, "1.00E+00"},
      {"%.1f", 0.96, "1.0"},
      {"%.3f", 99.9996, "100.000"},
      {"%.0e", 7.0, "1.E+01"},
      {"%.0e", 2.0, "0.E+01"},
      {"%e", 1e100, "1.000000E+100"},
      {"%e", 1e-5, "0.100000E-04"},
      {"%+.1f", 2.0, "+2.0"},
      {"% .1f", 2.0, " 2.0"},
      {"%+.1f", -2.0, "-2.0"},
      {"%08.2f", -1.5, "000-1.50"},
      {"%-8.1e", 5.0, "0.5E+01 "},
      {"%4f", 3.14159, "3.14"},
      {"%5f", 1234567.0, "12345"},
      {"%+4f", 1.5, "+1.5"},
      {"%.11f", 0.1, "0.10000000000"},
      {"%.15f", 0.1, "0.100000000000000"},
  });
}

TEST_F(FltFmtTest, InfinitiesAndNaNsHaveFixedTexts) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ExpectRows({
      {"%f", inf, "INF"},
      {"%e", -inf, "-INF"},
      {"%+g", inf, "+INF"},
      {"%6.2f", -inf, "  -INF"},
      {"%f", nan, "NAN"},
      {"%e", -nan, "NAN"},
      {"%2f", nan, "NA"},
  });
}

TEST_F(FltFmtTest, TextNeverOutgrowsTheEngineBuffer) {
  // The precision drops to what fits, rounding the last digit shown; the digits are
  // those of the scaled double, so 1.0 shows 0.1's binary value from the 17th place.
  ExpectRows({
      {"%.50f", 1.0, "1.0000000000000000555111512312578270212"},
      {"%.50f", -2.0 / 3.0, "-0.666666666666666629659232512494781986"},
      {"%f", 1e36, "999999999999999916733273153113259468.23"},
      {"%.40e", -1e-200, "-0.1000000000000000471844785465692E-199"},
      {"%.40e", 1.5, "0.149999999999999994448884876874217E+01"},
      {"%.40g", 1e300, "0.99999999999999933386618522490608E+300"},
      // No room for the integer digits and the point: the e style stands in.
      {"%f", 1e39, "0.100000E+40"},
      {"%.2f", -DBL_MAX, "-0.18E+309"},
  });
  for (const double value : {1e37, 123.456, 1e-300, DBL_MAX, 5e-324}) {
    for (const char conv : {'e', 'f', 'g'}) {
      char buf[kStrFmtFltBuf + 8];
      std::string(sizeof buf, '\x7E').copy(buf, sizeof buf);
      FltFmt(buf, -value, conv, 32000);
      EXPECT_LE(std::strlen(buf), size_t{kFltMaxText}) << conv << " of " << value;
      EXPECT_EQ(buf[kStrFmtFltBuf], '\x7E');
    }
  }
}

TEST_F(FltFmtTest, LargeFiguresStartWithTheirFirstDigit) {
  // The normalisation leaves m at the largest double below 0.1 for these; the integer
  // part must not show that as a leading 0.
  ExpectRows({
      {"%.15f", 99.999999999999986, "99.999999999999992"},
      {"%.0f", 99.999999999999986, "100."},
      {"%.15e", 99.999999999999986, "0.100000000000000E+03"},
      {"%.11f", 999999.99999999988, "999999.99999999992"},
      {"%.1f", 1e37, "9999999999999999167332731531132594682.3"},
      {"%f", 1e38, "99999999999999991673327315311325946823."},
  });
}

// From 17 * 2^1019 (about 9.55e307) up the exponent estimate is 309, and 10^309 is no
// double; the values there still scale to their digits. The texts are the exact values
// rounded, which the scaling's error does not reach at twelve places.
TEST_F(FltFmtTest, TheLargestDoublesScaleToTheirDigits) {
  const double first = std::bit_cast<double>(uint64_t{0x7FE1000000000000});
  const double before = std::nextafter(first, 0.0);
  EXPECT_EQ(FltDecExp(before), 308);
  EXPECT_EQ(FltDecExp(first), 309);
  ExpectRows({
      {"%.12e", before, "0.955024477896E+308"},
      {"%.12e", first, "0.955024477896E+308"},
      {"%.2f", first, "0.96E+308"},
      {"%.12g", 1.2e308, "0.120000000000E+309"},
      {"%.12e", DBL_MAX, "0.179769313486E+309"},
  });
}

TEST(FltSteps, DecimalExponentEstimate) {
  const struct {
    double value;
    int16_t want;
  } rows[] = {{0.0, -307},
              {5e-324, -307},
              {2e-308, -307},
              {0.1, 0},
              {0.5, 0},
              {1.0, 1},
              {9.99, 2},
              {10.0, 2},
              {100.0, 3},
              {1e100, 101},
              {1e-100, -99},
              {DBL_MAX, 309},
              {DBL_MIN, -307},
              // Where the top mantissa bits 15, 0 and 1 are kept as they are.
              {8.944667923005412e-19, -18},
              {9.486769009248164e-19, -18},
              {9472.0, 5}};
  for (const auto& row : rows) EXPECT_EQ(FltDecExp(row.value), row.want) << row.value;
  // For every positive normal double the scaled value, corrected once, lies in [0.1, 1]
  // up to the threshold the conversion uses.
  const double below_tenth = std::nextafter(0.1, 0.0);
  uint64_t bits = 0x0010000000000000;  // DBL_MIN
  for (int i = 0; i < 200000; ++i, bits += 0x0000A3D70A3D70A3 + uint64_t(i)) {
    if (bits >= 0x7FF0000000000000) bits -= 0x7FE0000000000000;
    const double value = std::bit_cast<double>(bits);
    const int16_t e = FltDecExp(value);
    double m = FltScale(value, static_cast<int16_t>(-e), 10.0);
    if (m < below_tenth) m *= 10.0;
    ASSERT_TRUE(m >= below_tenth && m <= 1.0) << value << " e " << e << " m " << m;
  }
}

TEST(FltSteps, ScaleBySquareAndMultiply) {
  EXPECT_EQ(FltScale(2.5, 0, 10.0), 2.5);
  EXPECT_EQ(FltScale(3.0, 4, 10.0), 30000.0);
  EXPECT_EQ(FltScale(3.0, -2, 10.0), 3.0 / 100.0);
  EXPECT_EQ(FltScale(1.0, 10, 2.0), 1024.0);
  // 10^13 as 10 * 10^4 * 10^8, each product rounded: equal to the exact power here.
  EXPECT_EQ(FltScale(1.0, 13, 10.0), 1e13);
  // 10^309 does not exist as a double, yet DBL_MAX / 10^309 does.
  const double m = FltScale(DBL_MAX, -309, 10.0);
  EXPECT_GT(m, 0.17);
  EXPECT_LT(m, 0.18);
  // And 10^320 as 10^12 in the value and 10^308 in the power.
  EXPECT_NEAR(FltScale(1e-300, 320, 10.0) / 1e20, 1.0, 1e-12);
}

TEST(FltSteps, DigitsAreExactAndRoundedOnce) {
  const struct {
    double m;
    int16_t n;
    const char* want;
  } rows[] = {
      {0.9996, 3, "1000"},
      {0.5, 0, "1"},
      {0.4999, 0, "0"},
      {0.25, 1, "03"},
      {0.25, 4, "02500"},
      {1.0, 2, "100"},
      {0.1, 20, "010000000000000000555"},
      {0.0625, 4, "00625"},
      {0.0624, 4, "00000"},
      {0.0, 3, "0000"},
      {0.7, -3, "1"},
      {std::numeric_limits<double>::quiet_NaN(), 2, "000"},
  };
  for (const auto& row : rows) {
    char buf[64];
    EXPECT_STREQ(FltDigits(buf, row.m, row.n), row.want) << row.m << " " << row.n;
  }
}

}  // namespace
