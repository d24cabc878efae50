// Inputs no caller of the program passes: NaN, infinities, huge doubles and the extremes of
// 16-bit dates. Each call must end promptly with a defined answer; the sanitizer build checks
// that none reaches undefined behaviour.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ast.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kHostile[] = {kNaN, kInf, -kInf, 1e300, -1e300, 1e17, -1e17, 4.9e-324};
constexpr int16_t kExtremes[] = {INT16_MIN, -1, 0, 13, INT16_MAX};

bool InDay(double hours) { return hours >= 0.0 && hours < 24.0; }

TEST(AstHostileTest, SiderealTimeIsNaNOnlyForNonFiniteInput) {
  for (const double v : kHostile) {
    const double lst = AstGstToLst(0.0, v);
    EXPECT_TRUE(std::isfinite(v) ? InDay(lst) : std::isnan(lst)) << v << " gave " << lst;
    const double west = AstGstToLst(v, 12.0);
    EXPECT_TRUE(std::isfinite(v) ? InDay(west) : std::isnan(west)) << v << " gave " << west;
  }
}

TEST(AstHostileTest, ExtremeDatesGiveSiderealTimesAndPlacesInRange) {
  for (const int16_t month : kExtremes) {
    for (const int16_t day : kExtremes) {
      for (const int16_t year : kExtremes) {
        for (const int16_t hour : kExtremes) {
          EXPECT_TRUE(InDay(AstUtToGst(month, day, year, hour, INT16_MAX, INT16_MIN)));
          double ra, dec, size, dist;
          AstSunPos(month, day, year, hour, INT16_MIN, INT16_MAX, &ra, &dec, &size, &dist);
          EXPECT_TRUE(ra >= 0.0 && ra <= 24.0) << year << '-' << month << '-' << day;
          EXPECT_TRUE(dec >= -90.0 && dec <= 90.0) << year << '-' << month << '-' << day;
          EXPECT_GT(dist, 0.0);
          EXPECT_GT(size, 0.0);
        }
        const double jd = AstCalToJd(month, day, year, 0.0);
        EXPECT_TRUE(std::isfinite(jd));
        int16_t m, d, y, h, n, s;
        AstJdToCal(jd, &m, &d, &y, &h, &n, &s);
      }
    }
  }
}

TEST(AstHostileTest, DoublesEndEveryCallAndNullOutputsAreSkipped) {
  for (const double v : kHostile) {
    int16_t a, b, c, d, e, f;
    AstJdToCal(v, &a, &b, &c, &d, &e, &f);
    AstJdToCal(v, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    AstHoursToHms(v, &a, &b, &c, &d);
    AstHoursToHms(v, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::isnan(AstCalToJd(1, 1, 2000, v)), std::isnan(v)) << v;

    double ra, dec;
    AstEclToEqu(v, 0.0, &ra, &dec);
    AstEclToEqu(45.0, v, &ra, &dec);
    AstEclToEqu(v, v, nullptr, nullptr);
    for (const double e_or_m : kHostile) AstKepler(v, e_or_m);
    AstKepler(SunEccentricity, v);
  }
  AstSunPos(1, 1, 1990, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

TEST(AstHostileTest, KeplerStopsWhereNewtonCannotConverge) {
  // A zero slope at the very first step: IEEE arithmetic would reach NaN as well.
  EXPECT_TRUE(std::isnan(AstKepler(1.0, 0.0)));
  // Eccentricities beyond 1 where the iteration cycles instead of converging.
  EXPECT_TRUE(std::isfinite(AstKepler(3.5203334824609938, 93.935517540422254)));
  EXPECT_TRUE(std::isfinite(AstKepler(5.0032750267738795, 54.282207309503868)));
  // A mean anomaly so large that a step is lost in its rounding.
  EXPECT_NEAR(AstKepler(SunEccentricity, 1e10), 1e10, 1.0);
  EXPECT_TRUE(std::isnan(AstKepler(SunEccentricity, kInf)));
  EXPECT_TRUE(std::isnan(AstKepler(SunEccentricity, kNaN)));
}

}  // namespace
