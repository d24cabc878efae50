// The Sun's place: the reference dates, Kepler's equation, and ecliptic to equatorial
// coordinates in every quadrant.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "ast.h"
#include "quoted.h"

namespace {

struct SunPlace {
  double ra, dec, size, dist;
};

SunPlace Sun(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute = 0,
             int16_t second = 0) {
  SunPlace p{};
  AstSunPos(month, day, year, hour, minute, second, &p.ra, &p.dec, &p.size, &p.dist);
  return p;
}

TEST(AstSunTest, TwentySeventhOfJuly1980) {
  const SunPlace p = Sun(7, 27, 1980, 0);
  EXPECT_QUOTED(p.ra, 8.429938620, 10);
  EXPECT_QUOTED(p.dec, 19.22810268, 10);
  EXPECT_QUOTED(p.size, 0.5249835665, 10);
  EXPECT_QUOTED(p.dist, 151919325.1, 10);

  // The parts the Sun panel shows.
  int16_t h, m, s, c;
  AstHoursToHms(p.ra, &h, &m, &s, &c);
  EXPECT_EQ((std::array<int16_t, 4>{h, m, s, c}), (std::array<int16_t, 4>{8, 25, 47, 77}));
  AstHoursToHms(p.dec, &h, &m, &s, &c);
  EXPECT_EQ((std::array<int16_t, 4>{h, m, s, c}), (std::array<int16_t, 4>{19, 13, 41, 16}));
  AstHoursToHms(p.size, &h, &m, &s, &c);
  EXPECT_EQ((std::array<int16_t, 4>{h, m, s, c}), (std::array<int16_t, 4>{0, 31, 29, 94}));

  // The steps on the way: the eccentric anomaly of its mean anomaly, and the place of the
  // ecliptic longitude that its true anomaly gives. That longitude is known to ten digits
  // only, so the place it gives agrees to eight.
  EXPECT_QUOTED(AstKepler(SunEccentricity, 202.2374294), 201.8804584, 10);
  double ra, dec;
  AstEclToEqu(124.1226147, 0.0, &ra, &dec);
  EXPECT_QUOTED(ra, 8.429938620, 8);
  EXPECT_QUOTED(dec, 19.22810268, 8);
}

TEST(AstSunTest, FirstOfJanuary1980) {
  const SunPlace p = Sun(1, 1, 1980, 0);
  EXPECT_QUOTED(p.ra, 18.70534928, 10);
  EXPECT_QUOTED(p.dec, -23.08539789, 10);
  EXPECT_QUOTED(p.dist, 147100550.4, 10);
  double ra, dec;
  AstEclToEqu(279.7243877, 0.0, &ra, &dec);
  EXPECT_QUOTED(ra, 18.70534928, 8);
  EXPECT_QUOTED(dec, -23.08539789, 8);
}

TEST(AstSunTest, KeplerIsExactAtPerigeeAndApogee) {
  EXPECT_EQ(AstKepler(SunEccentricity, 0.0), 0.0);
  EXPECT_EQ(AstKepler(SunEccentricity, 180.0), 180.0);
}

TEST(AstSunTest, KeplerSolvesTheEquationOverTheWholeOrbit) {
  for (double m = 0.0; m < 360.0; m += 0.25) {
    const double e = AstKepler(SunEccentricity, m);
    const double e_r = e * 3.141592653589793 / 180.0;
    EXPECT_NEAR(e - SunEccentricity * 180.0 / 3.141592653589793 * std::sin(e_r), m, 1e-9) << m;
  }
}

TEST(AstSunTest, EclipticToEquatorialInEachQuadrant) {
  struct Case {
    double longitude, ra, dec;
  } cases[] = {
      {0.0, 0.0, 0.0},
      {45.0, 2.835684234, 16.33782501},
      {90.0, 6.0, 23.441884},
      {180.0, 12.0, 0.0},
      {270.0, 18.0, -23.441884},
      {360.0, 24.0, 0.0},  // not 0: the fourth quadrant's range ends at 360
  };
  for (const Case& c : cases) {
    double ra, dec;
    AstEclToEqu(c.longitude, 0.0, &ra, &dec);
    EXPECT_QUOTED(ra, c.ra, 10) << c.longitude;
    EXPECT_NEAR(dec, c.dec, c.dec == 0.0 ? 1e-12 : HalfUnit(c.dec, 10)) << c.longitude;
  }
  double ra, dec;
  AstEclToEqu(360.0, 0.0, &ra, &dec);
  EXPECT_EQ(ra, 24.0);
}

// Off the ecliptic, in each quadrant and on both sides of it. The values were worked out
// apart from the engine's formula, by turning the ecliptic unit vector about the equinox
// line by the obliquity, in 40-digit arithmetic.
TEST(AstSunTest, EclipticToEquatorialOffTheEcliptic) {
  struct Case {
    double longitude, latitude, ra, dec;
  } cases[] = {
      {139.686111, 4.875278, 9.58155118717, 19.5372687902},
      {30.0, -60.0, 3.53096662423, -44.0345898421},
      {100.0, 50.0, 7.46781099248, 72.6779540780},
      {200.0, 10.0, 13.4815883346, 1.45094432305},
      {300.0, -45.0, 21.4379674088, -63.1710958679},
  };
  for (const Case& c : cases) {
    double ra, dec;
    AstEclToEqu(c.longitude, c.latitude, &ra, &dec);
    EXPECT_QUOTED(ra, c.ra, 11) << c.longitude << ' ' << c.latitude;
    EXPECT_QUOTED(dec, c.dec, 11) << c.longitude << ' ' << c.latitude;
  }
}

TEST(AstSunTest, PlacesOfTheClocksYearsStayInRange) {
  InstantSource source;
  for (int i = 0; i < 20000; ++i) {
    const Instant t = source.Next();
    const SunPlace p = Sun(t.month, t.day, t.year, t.hour, t.minute, t.second);
    ASSERT_GE(p.ra, 0.0) << t.year << '-' << t.month << '-' << t.day;
    ASSERT_LE(p.ra, 24.0) << t.year << '-' << t.month << '-' << t.day;
    ASSERT_GE(p.dec, -EclipticObliquity - 1e-9) << t.year << '-' << t.month << '-' << t.day;
    ASSERT_LE(p.dec, EclipticObliquity + 1e-9) << t.year << '-' << t.month << '-' << t.day;
    // Perigee and apogee of the fixed orbit bound the distance and the size.
    ASSERT_GE(p.dist, SunSemiMajorAxisKm * (1.0 - SunEccentricity) - 1.0);
    ASSERT_LE(p.dist, SunSemiMajorAxisKm * (1.0 + SunEccentricity) + 1.0);
    ASSERT_NEAR(p.size * p.dist, SunAngularSize0 * SunSemiMajorAxisKm, 1e-3);
  }
}

}  // namespace
