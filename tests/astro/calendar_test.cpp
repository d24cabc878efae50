// Julian dates and civil dates: the reference dates, the calendar reform, years before
// year 1, and the second that truncation loses.
#include <gtest/gtest.h>

#include "ast.h"
#include "quoted.h"

namespace {

// Checks the conversions between civil dates and Julian day numbers in both directions. Expected
// dates and results are held as CivilTime records, whose field-by-field equality lets a whole date
// and time be compared at once, and whose stream operator makes a failed comparison readable.
// Forward results from AstCalToJd are compared with fixed numbers, then fed back through Split to
// see whether the same date returns.
struct CivilTime {
  int16_t month, day, year, hour, minute, second;
  bool operator==(const CivilTime&) const = default;
};

std::ostream& operator<<(std::ostream& os, const CivilTime& t) {
  return os << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':' << t.minute << ':'
            << t.second;
}

// Gathers the six separate outputs of AstJdToCal into one record, in the field order month, day,
// year.
CivilTime Split(double jd) {
  CivilTime t{};
  AstJdToCal(jd, &t.month, &t.day, &t.year, &t.hour, &t.minute, &t.second);
  return t;
}

TEST(AstCalendarTest, ReferenceDatesGiveTheirJulianDates) {
  struct Case {
    int16_t month, day, year;
    double hours, jd;
  } cases[] = {
      {1, 1, 1980, 0.0, 2444239.5},
      {1, 1, 2000, 12.0, 2451545.0},
      {1, 1, -4712, 12.0, 0.0},
      {2, 17, 1985, 6.0, 2446113.75},
      {10, 15, 1582, 0.0, 2299160.5},  // the first Gregorian day
                                       // follows
      {10, 4, 1582, 0.0, 2299159.5},   // the last Julian day directly
      {1, 1, 0, 0.0, 1721057.5},
      {1, 1, -1, 0.0, 1720692.5},  // January belongs to year -2:
                                   // the -0.75 rule
      {3, 1, -1, 0.0, 1720751.5},
  };
  for (const Case& c : cases) {
    // Exact equality is fair here because every expected value is a multiple of a quarter day,
    // which a double holds without rounding.
    EXPECT_EQ(AstCalToJd(c.month, c.day, c.year, c.hours), c.jd)
        << c.year << '-' << c.month << '-' << c.day << " at " << c.hours;
  }
}

TEST(AstCalendarTest, HoursAreNotReducedIntoTheDay) {
  // 30 h less 6 h is 24 h, so the results must differ by exactly one day.
  EXPECT_EQ(AstCalToJd(3, 15, 1990, 30.0) - AstCalToJd(3, 15, 1990, 6.0), 1.0);
  EXPECT_EQ(AstCalToJd(3, 15, 1990, 30.0), AstCalToJd(3, 16, 1990, 6.0));
  EXPECT_EQ(AstCalToJd(3, 15, 1990, -6.0), AstCalToJd(3, 14, 1990, 18.0));
}

TEST(AstCalendarTest, JulianDatesSplitIntoDateAndTime) {
  struct Case {
    double jd;
    CivilTime t;
  } cases[] = {
      {2446113.75, {2, 17, 1985, 6, 0, 0}}, {2299160.5, {10, 15, 1582, 0, 0, 0}},
      {2299159.5, {10, 4, 1582, 0, 0, 0}},  {2299159.75, {10, 4, 1582, 6, 0, 0}},
      {2451545.0, {1, 1, 2000, 12, 0, 0}},  {0.0, {1, 1, -4712, 12, 0, 0}},
  };
  // A Julian day begins at noon, so midnight ends in .5: 2299159.75 is a quarter day past it,
  // hence 06:00.
  for (const Case& c : cases) EXPECT_EQ(Split(c.jd), c.t) << c.jd;
}

TEST(AstCalendarTest, TruncationLosesTheSecondOfAnInstantJustBelowIt) {
  // Near 2.4 million, neighbouring doubles lie about 0.00004 s apart, so the stored instant can
  // fall just under 12:00:01, and truncation then yields second 0.
  const double jd = AstCalToJd(3, 15, 1990, AstHmsToHours(12, 0, 1));
  EXPECT_QUOTED(jd, 2447966.000011574, 16);
  EXPECT_EQ(Split(jd), (CivilTime{3, 15, 1990, 12, 0, 0}));
}

TEST(AstCalendarTest, DatesRoundTripAcrossTheReformAndBeforeYearOne) {
  // Each day of the stretch gives back its date, and the Julian dates run on without a gap
  // even where ten calendar days were dropped.
  struct Stretch {
    int16_t year, first_month, last_month;
  } stretches[] = {{1582, 9, 11}, {0, 1, 3}, {-1, 1, 3}, {-1000, 2, 3}, {-4712, 1, 2}};
  for (const Stretch& s : stretches) {
    double previous = 0.0;
    bool first = true;
    for (int16_t month = s.first_month; month <= s.last_month; ++month) {
      for (int16_t day = 1; day <= 28; ++day) {
        // 5 to 14 October 1582 do not exist, so no round trip is possible for them.
        if (s.year == 1582 && month == 10 && day > 4 && day < 15) continue;
        const double jd = AstCalToJd(month, day, s.year, 0.0);
        EXPECT_EQ(Split(jd), (CivilTime{month, day, s.year, 0, 0, 0})) << jd;
        // Adding 0.75 to a midnight is exact in binary, so 18:00:00 comes back with no second
        // lost.
        EXPECT_EQ(Split(jd + 0.75), (CivilTime{month, day, s.year, 18, 0, 0})) << jd;
        // Days stop at 28, so the step into a new month may exceed one day and is left out. On 15
        // October 1582 the previous date is the 4th, and the step must still be 1.
        if (!first && day != 1) {
          EXPECT_EQ(jd - previous, 1.0) << jd;
        }
        previous = jd;
        first = false;
      }
    }
  }
  EXPECT_EQ(AstDayDiff(10, 4, 1582, 10, 15, 1582), 1.0);
}

TEST(AstCalendarTest, DayDiffCountsWholeDaysEitherWay) {
  // The 182 days of January to June in a leap year plus 26 make 208; swapping the dates only
  // changes the sign.
  EXPECT_EQ(AstDayDiff(1, 1, 1980, 7, 27, 1980), 208.0);
  EXPECT_EQ(AstDayDiff(7, 27, 1980, 1, 1, 1980), -208.0);
  EXPECT_EQ(AstDayDiff(1, 1, 1900, 1, 1, 2000), 36524.0);  // 1900 is no leap year
  EXPECT_EQ(AstDayDiff(2, 28, 2000, 3, 1, 2000), 2.0);     // 2000 is one
}

TEST(AstCalendarTest, InstantsOfTheClocksYearsRoundTripUpToTheLostSecond) {
  InstantSource source;
  int lost = 0;
  constexpr int kInstants = 50000;
  for (int i = 0; i < kInstants; ++i) {
    const Instant t = source.Next();
    const double jd = AstCalToJd(t.month, t.day, t.year, AstHmsToHours(t.hour, t.minute, t.second));
    const CivilTime back = Split(jd);
    const CivilTime given{t.month, t.day, t.year, t.hour, t.minute, t.second};
    // The time fields are zeroed so that this compares the date alone; a lost second must never
    // move it.
    ASSERT_EQ((CivilTime{back.month, back.day, back.year, 0, 0, 0}),
              (CivilTime{t.month, t.day, t.year, 0, 0, 0}))
        << given;
    // Counting seconds of the day handles the borrow: 12:01:00 returned as 12:00:59 is 43260
    // against 43259.
    const int given_s = (t.hour * 60 + t.minute) * 60 + t.second;
    const int back_s = (back.hour * 60 + back.minute) * 60 + back.second;
    ASSERT_TRUE(back_s == given_s || back_s == given_s - 1) << given << " gave " << back;
    lost += back_s != given_s;
  }
  // About half the instants lose their second; many, such as whole hours, keep it.
  EXPECT_GT(lost, 0);
  EXPECT_LT(lost, kInstants);
}

}  // namespace
