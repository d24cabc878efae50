// The universal date and time of a local instant: the whole minutes that the split of the
// Julian date misses, and the date rolling over.
#include <gtest/gtest.h>

#include <cmath>
#include <span>

#include "app_universal.h"
#include "ast.h"

// Found by argument lookup, so in the record's own namespace.
std::ostream& operator<<(std::ostream& os, const CivilTime& t) {
  return os << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':' << t.minute << ':'
            << t.second;
}

namespace {

struct SplitCase {
  CivilTime local;
  double offset;
  CivilTime universal;
};

void ExpectSplits(std::span<const SplitCase> cases) {
  for (const SplitCase& c : cases) {
    const CivilTime& l = c.local;
    EXPECT_EQ(UniversalSplit(l.month, l.day, l.year, l.hour, l.minute, l.second, c.offset),
              c.universal)
        << l << " + " << c.offset;
  }
}

TEST(UniversalSplitTest, GivesTheLocalTimePlusTheOffset) {
  const SplitCase cases[] = {
      {{3, 15, 1990, 12, 0, 0}, 8.0, {3, 15, 1990, 20, 0, 0}},
      {{3, 15, 1990, 0, 4, 0}, 8.0, {3, 15, 1990, 8, 4, 0}},  // the Julian split gives 08:03
      {{12, 31, 1990, 20, 0, 0}, 8.0, {1, 1, 1991, 4, 0, 0}},
      {{1, 1, 1991, 2, 0, 0}, -5.0, {12, 31, 1990, 21, 0, 0}},
      {{3, 15, 1990, 12, 10, 30}, 5.5, {3, 15, 1990, 17, 40, 30}},
      {{3, 1, 1992, 0, 30, 0}, 1.0, {3, 1, 1992, 1, 30, 0}},
      {{3, 1, 1992, 0, 30, 0}, -1.0, {2, 29, 1992, 23, 30, 0}},  // leap day
      {{3, 15, 1990, 23, 59, 59}, 24.0, {3, 16, 1990, 23, 59, 59}},
      {{3, 15, 1990, 0, 0, 0}, -24.0, {3, 14, 1990, 0, 0, 0}},
      {{3, 15, 1990, 12, 0, 0}, 0.1, {3, 15, 1990, 12, 6, 0}},  // 0.1 h is not exact in binary
      {{3, 15, 1990, 12, 0, 7}, 0.3, {3, 15, 1990, 12, 18, 7}},
      {{2, 30, 1990, 12, 0, 0}, 0.0, {3, 2, 1990, 12, 0, 0}},  // as the Julian date reads it
      {{3, 15, 1990, 30, 0, 0}, 0.0, {3, 16, 1990, 6, 0, 0}},  // hours beyond the day
      {{3, 15, 1990, -3, 0, 0}, 0.0, {3, 14, 1990, 21, 0, 0}},
      // 0.999999 s short of the next minute stays in this one
      {{3, 15, 1990, 12, 0, 59}, 0.0002777775, {3, 15, 1990, 12, 0, 59}},
  };
  ExpectSplits(cases);
}

// Instants whose date only the Julian date gives: the span's ends, fields out of range and
// short years. Each expectation is worked out from AstCalToJd and AstJdToCal by hand: the
// day number N = trunc((m' + 1) * 30.6001) of the month counted from March (m' = 13 and 14
// for January and February of the year before; 30 for m' = 0, 0 for m' = -1, 122 for
// March), and the hours moved by the offset.
TEST(UniversalSplitTest, RollsTheDateOverThroughTheJulianDate) {
  const SplitCase cases[] = {
      // 1 January 2038 0 h is JD 2465424.5 (2000's 2451544.5 + 38 * 365 + 10 leap days);
      // 02:00 less 5 h is 21:00 of the day before, 31 December 2037, inside the span.
      {{1, 1, 2038, 2, 0, 0}, -5.0, {12, 31, 2037, 21, 0, 0}},
      // 31 December 2037 is JD 2465423.5; 20 h + 8 h is 04:00 of 2465424.5, out of the span.
      {{12, 31, 2037, 20, 0, 0}, 8.0, {1, 1, 2038, 4, 0, 0}},
      // 1 January 1902 0 h is JD 2415750.5 (2451544.5 - 98 * 365 - 24 leap days): 20 h + 8 h
      // on the day before lands on it; 02:00 less 5 h on it lands on the day before.
      {{12, 31, 1901, 20, 0, 0}, 8.0, {1, 1, 1902, 4, 0, 0}},
      {{1, 1, 1902, 2, 0, 0}, -5.0, {12, 31, 1901, 21, 0, 0}},
      // A year the date library does not read keeps its own number: 31 December 3000 is JD
      // 2817151.5 (N 397, 3000 * 365.25 days, the correction -21), + 28 h is 1 January 3001.
      {{12, 31, 3000, 20, 0, 0}, 8.0, {1, 1, 3001, 4, 0, 0}},
      // Month 0 of 1990: N = 30 against March's 122, so day 0 is day 30 where 1 March is 123,
      // 93 days before 1 March 1990: 28 November 1989 (JD 2447858.5); 12 h + 8 h = 20 h.
      {{0, 0, 1990, 12, 0, 0}, 8.0, {11, 28, 1989, 20, 0, 0}},
      // Day 15 of month 0 is 78 days before 1 March (123 - 45): 13 December 1989.
      {{0, 15, 1990, 12, 0, 0}, 0.0, {12, 13, 1989, 12, 0, 0}},
      // Month -1: N = 0, day 15 is 108 days before 1 March: 13 November 1989; 28 h is the
      // 14th at 04:00.
      {{-1, 15, 1990, 20, 0, 0}, 8.0, {11, 14, 1989, 4, 0, 0}},
      // Month 13 of 1990 is m' = 13 of y' = 1990, January 1991's N with the same year:
      // day 15 is 15 January 1991, day 0 31 December 1990; 12 h less 5 h is 07:00.
      {{13, 15, 1990, 12, 0, 0}, -5.0, {1, 15, 1991, 7, 0, 0}},
      {{13, 0, 1990, 12, 0, 0}, 0.0, {12, 31, 1990, 12, 0, 0}},
      // Month 14 of 1990 is February 1991's N with y' = 1990: 10 February 1991.
      {{14, 10, 1990, 12, 0, 0}, 0.0, {2, 10, 1991, 12, 0, 0}},
      // Day 0 of January is day 0 of m' = 13 in 1989: 31 December 1989; 20 h + 8 h is 04:00
      // of 1 January 1990. Day 0 of March (N 122) is 28 February, less 5 h is the 27th 19:00.
      {{1, 0, 1990, 20, 0, 0}, 8.0, {1, 1, 1990, 4, 0, 0}},
      {{3, 0, 1990, 0, 0, 0}, -5.0, {2, 27, 1990, 19, 0, 0}},
      {{3, -2, 1990, 12, 0, 0}, 0.0, {2, 26, 1990, 12, 0, 0}},
      // Short years are years of the Julian calendar, before the reform: 4 July 90 stays 90
      // (the date library shows it as 1990). 1 January of the year 1 is JD 1721423.5 (N 428
      // for m' = 13, y' = 0, no correction); 02:00 less 5 h is 21:00 of 1721422.5, 31 December
      // of the year 0. 31 December 137 + 28 h is 1 January 138.
      {{7, 4, 90, 8, 30, 15}, 0.0, {7, 4, 90, 8, 30, 15}},
      {{1, 1, 1, 2, 0, 0}, -5.0, {12, 31, 0, 21, 0, 0}},
      {{12, 31, 137, 20, 0, 0}, 8.0, {1, 1, 138, 4, 0, 0}},
      // A negative second borrows from the minute once: 20:00:-5 is 71995 s, + 28800 s is
      // 100795 s, a day and 14395 s: 03:59:55 of 1 January 1991.
      {{12, 31, 1990, 20, 0, -5}, 8.0, {1, 1, 1991, 3, 59, 55}},
      // 12:00:-5 on day 0 of month 0 (28 November 1989) + 8 h is 19:59:55 of that day;
      // 00:00:-1 is 23:59:59 of the day before.
      {{0, 0, 1990, 12, 0, -5}, 8.0, {11, 28, 1989, 19, 59, 55}},
      {{3, 15, 1990, 0, 0, -1}, 0.0, {3, 14, 1990, 23, 59, 59}},
  };
  ExpectSplits(cases);
}

// Every whole minute of a day at several offsets, against whole-minute arithmetic. The
// Julian split misses a large share of them, the guarded one none.
TEST(UniversalSplitTest, EveryWholeMinuteOfADayLandsOnItsMinute) {
  const double offsets[] = {0.0, 8.0, -5.0, 5.5, 9.5, -3.5, 24.0, -24.0, 12.75};
  for (const double offset : offsets) {
    int julian_short = 0;
    for (int m = 0; m < 24 * 60; ++m) {
      const auto hour = static_cast<int16_t>(m / 60), minute = static_cast<int16_t>(m % 60);
      const int total = m + static_cast<int>(offset * 60.0);
      const int day_shift = total < 0 ? -1 : total / 1440;
      const int of_day = total - day_shift * 1440;
      const CivilTime u = UniversalSplit(3, 15, 1990, hour, minute, 0, offset);
      ASSERT_EQ(u.hour * 60 + u.minute, of_day) << hour << ':' << minute << " + " << offset;
      ASSERT_EQ(u.day, 15 + day_shift) << hour << ':' << minute << " + " << offset;

      CivilTime j{};
      AstJdToCal(offset / 24.0 + AstCalToJd(3, 15, 1990, AstHmsToHours(hour, minute, 0)), &j.month,
                 &j.day, &j.year, &j.hour, &j.minute, &j.second);
      if (j.hour * 60 + j.minute != of_day) ++julian_short;
    }
    RecordProperty("julian_short_" + std::to_string(offset), julian_short);
  }
}

}  // namespace
