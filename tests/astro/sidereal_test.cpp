// Greenwich sidereal time by the year-constant method.
#include <gtest/gtest.h>

#include "ast.h"
#include "quoted.h"

namespace {

TEST(AstSiderealTest, ReferenceInstantsGiveTheirSiderealTimes) {
  struct Case {
    int16_t month, day, year, hour, minute, second;
    double gst;
    int16_t hh, mm, ss, cc;  // through AstHoursToHms
  } cases[] = {
      {4, 22, 1980, 14, 36, 51, 4.667913313, 4, 40, 4, 48},
      {1, 1, 1980, 0, 0, 0, 6.654236783, 6, 39, 15, 25},
      {1, 1, 2000, 12, 0, 0, 18.69735339, 18, 41, 50, 47},
      {3, 15, 1990, 28, 0, 0, 15.56569914, 15, 33, 56, 51},  // hour 28: 4 h the next day
      {3, 16, 1990, 4, 0, 0, 15.56569912, 15, 33, 56, 51},
  };
  for (const Case& c : cases) {
    const double gst = AstUtToGst(c.month, c.day, c.year, c.hour, c.minute, c.second);
    EXPECT_QUOTED(gst, c.gst, 10) << c.year << '-' << c.month << '-' << c.day << ' ' << c.hour;
    int16_t hh, mm, ss, cc;
    AstHoursToHms(gst, &hh, &mm, &ss, &cc);
    EXPECT_EQ(hh, c.hh);
    EXPECT_EQ(mm, c.mm);
    EXPECT_EQ(ss, c.ss);
    EXPECT_EQ(cc, c.cc);
  }
}

TEST(AstSiderealTest, HoursOutsideTheDayMatchTheAdjacentDate) {
  // Within a year the method is linear in the time, so the two agree to 1e-7 h; across a new
  // year the year constant changes and they still agree to a few hundredths of a second.
  EXPECT_NEAR(AstUtToGst(3, 15, 1990, -8, 0, 0), AstUtToGst(3, 14, 1990, 16, 0, 0), 1e-7);
  EXPECT_NEAR(AstUtToGst(6, 30, 1990, 30, 15, 0), AstUtToGst(7, 1, 1990, 6, 15, 0), 1e-7);
  EXPECT_NEAR(AstUtToGst(12, 31, 1990, 28, 0, 0), AstUtToGst(1, 1, 1991, 4, 0, 0), 0.05 / 3600);
}

TEST(AstSiderealTest, SiderealTimesOfTheClocksYearsStayWithinTheDay) {
  InstantSource source;
  for (int i = 0; i < 20000; ++i) {
    const Instant t = source.Next();
    const double gst = AstUtToGst(t.month, t.day, t.year, t.hour, t.minute, t.second);
    ASSERT_GE(gst, 0.0) << t.year << '-' << t.month << '-' << t.day;
    ASSERT_LT(gst, 24.0) << t.year << '-' << t.month << '-' << t.day;
    const double longitude = (i % 721) - 360.0;
    const double lst = AstGstToLst(longitude, gst);
    ASSERT_GE(lst, 0.0) << gst << " at " << longitude;
    ASSERT_LT(lst, 24.0) << gst << " at " << longitude;
  }
}

}  // namespace
