// The universal date and time of a local instant: the whole minutes that the split of the
// Julian date misses, and the date rolling over.
#include <gtest/gtest.h>

#include <cmath>

#include "app_universal.h"
#include "ast.h"

// Found by argument lookup, so in the record's own namespace.
std::ostream& operator<<(std::ostream& os, const CivilTime& t) {
  return os << t.year << '-' << t.month << '-' << t.day << ' ' << t.hour << ':' << t.minute << ':'
            << t.second;
}

namespace {

TEST(UniversalSplitTest, GivesTheLocalTimePlusTheOffset) {
  struct Case {
    CivilTime local;
    double offset;
    CivilTime universal;
  } cases[] = {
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
      // Fields out of range: the date the local panel reads from them, moved by the offset
      {{0, 0, 1990, 0, 0, 0}, 8.0, {12, 31, 1989, 8, 0, 0}},
      {{0, 15, 1990, 12, 0, 0}, 0.0, {1, 15, 1990, 12, 0, 0}},
      {{-1, 15, 1990, 12, 0, 0}, -5.0, {1, 15, 1990, 7, 0, 0}},
      {{13, 0, 1990, 12, 0, 0}, 0.0, {12, 31, 1990, 12, 0, 0}},
      {{14, 10, 1990, 12, 0, 0}, 0.0, {1, 10, 1990, 12, 0, 0}},
      {{3, -2, 1990, 12, 0, 0}, 0.0, {2, 26, 1990, 12, 0, 0}},
      {{12, 31, 3000, 20, 0, 0}, 8.0, {1, 1, 1971, 4, 0, 0}},  // a year read as 1970
      {{7, 4, 90, 8, 30, 15}, 0.0, {7, 4, 1990, 8, 30, 15}},   // the short form
  };
  for (const Case& c : cases) {
    const CivilTime& l = c.local;
    EXPECT_EQ(UniversalSplit(l.month, l.day, l.year, l.hour, l.minute, l.second, c.offset),
              c.universal)
        << l << " + " << c.offset;
  }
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
