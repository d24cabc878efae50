// Inputs no caller of the program passes: NaN, infinities, huge doubles and the extremes of
// 16-bit dates. Each call must end promptly with a defined answer; the sanitizer build checks
// that none reaches undefined behaviour.
#include <gtest/gtest.h>

#include <array>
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

// A NaN or an infinity gives NaN out where the answer is a double, and the 8087's integer
// indefinite where it is a whole part; a huge finite value still gives a place in range.
TEST(AstHostileTest, NonFiniteDoublesGiveNaNOrTheIntegerIndefinite) {
  constexpr int16_t kIndefinite = INT16_MIN;
  for (const double v : kHostile) {
    SCOPED_TRACE(v);
    const bool finite = std::isfinite(v);
    std::array<int16_t, 4> hms{};
    AstHoursToHms(v, &hms[0], &hms[1], &hms[2], &hms[3]);
    if (!finite) {
      EXPECT_EQ(hms, (std::array<int16_t, 4>{kIndefinite, kIndefinite, kIndefinite, kIndefinite}));
    }
    std::array<int16_t, 6> cal{};
    AstJdToCal(v, &cal[0], &cal[1], &cal[2], &cal[3], &cal[4], &cal[5]);
    // The day number becomes the 32-bit indefinite, and the month is what the calendar's
    // arithmetic makes of that; every other part is indefinite.
    if (!finite) {
      EXPECT_EQ(cal, (std::array<int16_t, 6>{-8, kIndefinite, kIndefinite, kIndefinite, kIndefinite,
                                             kIndefinite}));
    }
    EXPECT_EQ(std::isnan(AstCalToJd(1, 1, 2000, v)), std::isnan(v));

    const double places[][2] = {{v, 0.0}, {45.0, v}, {v, v}};
    for (const auto& place : places) {
      double ra = 0.0, dec = 0.0;
      AstEclToEqu(place[0], place[1], &ra, &dec);
      if (finite) {
        EXPECT_TRUE(ra >= 0.0 && ra <= 24.0 && dec >= -90.0 && dec <= 90.0) << ra << ' ' << dec;
      } else {
        EXPECT_TRUE(std::isnan(ra) && std::isnan(dec)) << ra << ' ' << dec;
      }
    }
    for (const double other : kHostile) {
      const double e1 = AstKepler(v, other);
      const double e2 = AstKepler(other, v);
      if (!finite || !std::isfinite(other)) {
        EXPECT_TRUE(std::isnan(e1) && std::isnan(e2)) << other << ": " << e1 << ' ' << e2;
      }
    }
    EXPECT_EQ(std::isnan(AstKepler(SunEccentricity, v)), !finite);
  }
}

// Each output alone among null ones gets the value that it gets among the others.
TEST(AstHostileTest, NullOutputsAreSkippedAndTheOthersWritten) {
  std::array<int16_t, 6> all{}, odd{}, even{};
  const double jd = 2444447.7345;
  AstJdToCal(jd, &all[0], &all[1], &all[2], &all[3], &all[4], &all[5]);
  AstJdToCal(jd, &even[0], nullptr, &even[2], nullptr, &even[4], nullptr);
  AstJdToCal(jd, nullptr, &odd[1], nullptr, &odd[3], nullptr, &odd[5]);
  AstJdToCal(jd, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(i % 2 == 0 ? even[i] : odd[i], all[i]) << i;

  AstHoursToHms(-12.3456, &all[0], &all[1], &all[2], &all[3]);
  AstHoursToHms(-12.3456, &even[0], nullptr, &even[2], nullptr);
  AstHoursToHms(-12.3456, nullptr, &odd[1], nullptr, &odd[3]);
  AstHoursToHms(-12.3456, nullptr, nullptr, nullptr, nullptr);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(i % 2 == 0 ? even[i] : odd[i], all[i]) << i;

  std::array<double, 4> sun{}, sun_even{}, sun_odd{};
  AstSunPos(7, 27, 1980, 0, 0, 0, &sun[0], &sun[1], &sun[2], &sun[3]);
  AstSunPos(7, 27, 1980, 0, 0, 0, &sun_even[0], nullptr, &sun_even[2], nullptr);
  AstSunPos(7, 27, 1980, 0, 0, 0, nullptr, &sun_odd[1], nullptr, &sun_odd[3]);
  AstSunPos(7, 27, 1980, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(i % 2 == 0 ? sun_even[i] : sun_odd[i], sun[i]) << i;

  double ra = 0.0, dec = 0.0, ra_alone = 0.0, dec_alone = 0.0;
  AstEclToEqu(100.0, 50.0, &ra, &dec);
  AstEclToEqu(100.0, 50.0, &ra_alone, nullptr);
  AstEclToEqu(100.0, 50.0, nullptr, &dec_alone);
  AstEclToEqu(100.0, 50.0, nullptr, nullptr);
  EXPECT_EQ(ra_alone, ra);
  EXPECT_EQ(dec_alone, dec);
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
