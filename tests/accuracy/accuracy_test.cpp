// The accuracy report's comparison: the reference must reproduce published values, a
// deliberately wrong reference must move the differences by what the mistake is worth, and the
// panels' side must be the values the panels show.
#include <gtest/gtest.h>

#include <cmath>

#include "acc_compare.h"
#include "acc_panels.h"
#include "acc_reference.h"
#include "ast.h"

namespace {

using acc::ReferenceModel;

constexpr double kPi = 3.141592653589793;

double Sexagesimal(double units, double minutes, double seconds) {
  return units + minutes / 60.0 + seconds / 3600.0;
}

// Arcseconds from `target` to the reference's apparent longitude, across 0/360.
double LongitudeOffsetArcsec(const acc::SunPlace& sun, double target) {
  return std::remainder(sun.longitude_degrees - target, 360.0) * 3600.0;
}

TEST(AccuracyReferenceTest, SunMatchesAWorkedExampleFromVsop87) {
  // Meeus, Astronomical Algorithms, example 25.b: 1992 October 13.0 TT, from VSOP87 with the
  // IAU 1980 nutation, which differ from ERFA's models by milliarcseconds.
  const acc::TimeScales t{2448908.5, 0.0, 2448908.5, 0.0};
  const acc::SunPlace sun = acc::ApparentSun(t, ReferenceModel{});
  EXPECT_NEAR(sun.ra_hours, Sexagesimal(13, 13, 30.749), 0.01 / 3600.0);
  EXPECT_NEAR(sun.dec_degrees, -Sexagesimal(7, 47, 1.74), 0.1 / 3600.0);
}

TEST(AccuracyReferenceTest, SunStandsAtTheQuarterLongitudesAtPublishedEquinoxesAndSolstices) {
  // Published instants (UT, to the minute) of the equinoxes and solstices. These go through the
  // Delta T table: the Sun moves 1.25" in half a minute, and leaving out Delta T would add 2.7".
  struct Case {
    int year, month, day, hour, minute;
    double longitude;
  };
  constexpr Case kCases[] = {
      {2000, 3, 20, 7, 35, 0},     {2000, 6, 21, 1, 48, 90},   {2000, 9, 22, 17, 27, 180},
      {2000, 12, 21, 13, 37, 270}, {2020, 3, 20, 3, 50, 0},    {2020, 6, 20, 21, 44, 90},
      {2020, 9, 22, 13, 31, 180},  {2020, 12, 21, 10, 2, 270},
  };
  for (const Case& c : kCases) {
    const ReferenceModel model;
    const acc::SunPlace sun = acc::ApparentSun(
        acc::AtUniversalTime(c.year, c.month, c.day, c.hour + c.minute / 60.0, model), model);
    EXPECT_NEAR(LongitudeOffsetArcsec(sun, c.longitude), 0.0, 1.6)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(AccuracyReferenceTest, SiderealTimesMatchPublishedValues) {
  // ERFA's own test values for the IAU 2006 mean and 2006/2000A apparent sidereal times.
  const acc::SiderealTimes erfa = acc::GreenwichSidereal({2400000.5, 53736.0, 2400000.5, 53736.0});
  EXPECT_NEAR(erfa.gmst_hours * kPi / 12.0, 1.754174971870091203, 1e-12);
  EXPECT_NEAR(erfa.gast_hours * kPi / 12.0, 1.754166137675019159, 1e-12);

  // Meeus, example 12.a: 1987 April 10, 0 h UT. Those are of the IAU 1982 definition, 3 ms
  // from the 2006 one at that date.
  const acc::SiderealTimes meeus =
      acc::GreenwichSidereal(acc::AtUniversalTime(1987, 4, 10, 0.0, ReferenceModel{}));
  EXPECT_NEAR(meeus.gmst_hours, Sexagesimal(13, 10, 46.3668), 0.005 / 3600.0);
  EXPECT_NEAR(meeus.gast_hours, Sexagesimal(13, 10, 46.1351), 0.005 / 3600.0);
}

TEST(AccuracyReferenceTest, WrongReferencesMoveTheDifferencesByWhatTheMistakeIsWorth) {
  // The same dates compared with a sound reference and with each mistake in turn.
  struct Date {
    int16_t year, month, day, hour;
  };
  constexpr Date kDates[] = {{1905, 3, 1, 0}, {1980, 7, 1, 12}, {2030, 11, 15, 0}};
  constexpr double kMeanSunArcsecPerSecond = 0.9856 * 3600.0 / 86400.0;

  for (const Date& d : kDates) {
    const ReferenceModel sound;
    const acc::Difference right = acc::Compare(d.year, d.month, d.day, d.hour, sound);
    const acc::TimeScales t = acc::AtUniversalTime(d.year, d.month, d.day, d.hour, sound);
    const double distance_au = acc::ApparentSun(t, sound).distance_au;

    // TT taken as UT puts the reference's Sun Delta T earlier, so the panel's lead grows by
    // the Sun's motion in Delta T (its rate is within 3.5 % of the mean); the sidereal times
    // hardly depend on TT.
    ReferenceModel no_delta_t;
    no_delta_t.terrestrial_time = false;
    const acc::Difference ut = acc::Compare(d.year, d.month, d.day, d.hour, no_delta_t);
    const double sun_moves = acc::DeltaTSeconds(t.ut1_whole + t.ut1_part) * kMeanSunArcsecPerSecond;
    EXPECT_NEAR(ut.value[acc::kLongitude] - right.value[acc::kLongitude], sun_moves,
                0.035 * std::fabs(sun_moves) + 0.01)
        << d.year;
    EXPECT_NEAR(ut.value[acc::kGstMinusGmst], right.value[acc::kGstMinusGmst], 1e-4);

    // Without aberration the reference's Sun stands 20.5" (at 1 AU) further along, and the
    // panel, which has none either, agrees with it that much better.
    ReferenceModel no_aberration;
    no_aberration.aberration = false;
    const acc::Difference ab = acc::Compare(d.year, d.month, d.day, d.hour, no_aberration);
    EXPECT_NEAR(ab.value[acc::kLongitude] - right.value[acc::kLongitude], -20.4955 / distance_au,
                0.05)
        << d.year;
  }
}

TEST(AccuracyPanelsTest, ValuesAreThoseThePanelsShow) {
  // Local 26 July 1980, 16:00 with offset 8 is universal 27 July, 0 h.
  const acc::PanelSun sun = acc::SunPanelValues(7, 26, 1980, 16, 0, 0, 8.0);
  EXPECT_NEAR(sun.ra_hours, 8.429938620, 5e-10);
  EXPECT_NEAR(sun.dec_degrees, 19.22810268, 5e-9);
  EXPECT_NEAR(sun.diameter_degrees, 0.5249835665, 5e-11);
  EXPECT_NEAR(sun.distance_au, 1.0155136923, 5e-11);

  // The sidereal rows for local 15 March 1990 at 149.62 west: offset 8 gives universal hours
  // 20 and 28 on the local date; 8.5 reaches the panel as 8.
  struct Case {
    int16_t hour;
    double offset;
    int gst[3], lst[3];
  };
  constexpr Case kCases[] = {
      {12, 8.0, {7, 32, 37}, {21, 34, 8}},
      {20, 8.0, {15, 33, 56}, {5, 35, 27}},
      {12, 8.5, {7, 32, 37}, {21, 34, 8}},
  };
  for (const Case& c : kCases) {
    const acc::PanelSidereal s =
        acc::SiderealPanelValues(3, 15, 1990, c.hour, 0, 0, c.offset, 149.62);
    int16_t h = 0, m = 0, sec = 0;
    AstHoursToHms(s.gst_hours, &h, &m, &sec, nullptr);
    EXPECT_EQ((std::array<int, 3>{h, m, sec}), (std::array<int, 3>{c.gst[0], c.gst[1], c.gst[2]}));
    AstHoursToHms(s.lst_hours, &h, &m, &sec, nullptr);
    EXPECT_EQ((std::array<int, 3>{h, m, sec}), (std::array<int, 3>{c.lst[0], c.lst[1], c.lst[2]}));
  }
}

TEST(AccuracySweepTest, FiguresAgreeWithAnIndependentMeasurement) {
  // Measured beforehand by other means: near 1980 the Sun's longitude within about 35" and GST
  // within about 0.1 s of mean sidereal time; by 2037 right ascension off by about 11 s.
  const ReferenceModel model;
  EXPECT_NEAR(acc::Compare(1980, 1, 1, 0, model).value[acc::kLongitude], 34.0, 3.0);
  EXPECT_NEAR(acc::Compare(2037, 1, 1, 0, model).value[acc::kRightAscension], 11.0, 0.5);

  // Over the whole of 1980 the sidereal time's figures, and their tally.
  const acc::Sweep sweep = acc::RunSweep(1980, 1980, model);
  ASSERT_EQ(sweep.decades.size(), 1u);
  const acc::Tally& gst = sweep.whole.tally[acc::kGstMinusGmst];
  EXPECT_EQ(gst.count, 2 * 366);
  EXPECT_LT(std::fabs(gst.largest), 0.11);
  EXPECT_GT(std::fabs(gst.largest), 0.05);
  EXPECT_LE(gst.Rms(), std::fabs(gst.largest));
  // Local and Greenwich sidereal time differ by the longitude alone.
  EXPECT_NEAR(sweep.whole.tally[acc::kLst].Rms(), gst.Rms(), 1e-6);
}

}  // namespace
