// Epoch seconds, the calendar and the DOS clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "machine_fixture.h"
#include "tm.h"

namespace {

// Checks the turning of calendar fields into epoch seconds and back, the day tables, and the
// current time read from a simulated DOS clock. Split gathers TmSplit's six results into one
// Fields value, so a whole date and time is compared at once with what went into TmMake. The
// fields are local time: the zone starts at 300 minutes behind GMT, so local midnight of 1 January
// 1970 is second 18000. That offset and TmStatus are state shared between calls, so a test that
// moves the zone must put it back.
struct Fields {
  int16_t year, month, day, hour, minute, second;
};

Fields Split(EpochSeconds t) {
  Fields f{};
  TmSplit(t, &f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second);
  return f;
}

bool operator==(const Fields& a, const Fields& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second;
}

TEST(CalendarTest, MakeGivesSecondsAndStatus) {
  struct Case {
    Fields in;
    EpochSeconds want;
    // 0 when the fields were good, else the place of the bad one, 1 for the year to 6 for the
    // second. Most bad fields carry into their neighbours: hour 24 becomes the next day, day 0 the
    // last of the month before. Two do not: a year outside 1902 to 2037 is replaced by 1970, and
    // month 0 counts as January of the same year.
    int16_t status;
  } cases[] = {
      {{1970, 1, 1, 0, 0, 0}, 18000, 0},
      {{1969, 12, 31, 23, 59, 59}, 17999, 0},
      {{1985, 3, 1, 22, 0, 0}, 478580400, 0},
      {{85, 3, 1, 22, 0, 0}, 478580400, 0},
      {{2000, 1, 1, 0, 0, 0}, 946702800, 0},
      {{100, 1, 1, 0, 0, 0}, 946702800, 0},
      {{0, 1, 1, 0, 0, 0}, 946702800, 0},
      {{1, 1, 1, 0, 0, 0}, 978325200, 0},
      {{1901, 6, 1, 0, 0, 0}, TmMake(1970, 6, 1, 0, 0, 0), 1},
      {{2038, 6, 1, 0, 0, 0}, TmMake(1970, 6, 1, 0, 0, 0), 1},
      {{1985, 2, 29, 0, 0, 0}, TmMake(1985, 3, 1, 0, 0, 0), 3},
      {{1984, 2, 29, 0, 0, 0}, 446878800, 0},
      {{1985, 1, 1, 24, 0, 0}, TmMake(1985, 1, 2, 0, 0, 0), 4},
      {{1985, 13, 1, 0, 0, 0}, TmMake(1986, 1, 1, 0, 0, 0), 2},
      {{1985, 0, 1, 0, 0, 0}, TmMake(1985, 1, 1, 0, 0, 0), 2},
      {{1985, 1, 0, 0, 0, 0}, TmMake(1984, 12, 31, 0, 0, 0), 3},
      {{1985, 1, 1, 0, 60, 0}, TmMake(1985, 1, 1, 1, 0, 0), 5},
      {{1985, 1, 1, 0, 0, -1}, TmMake(1984, 12, 31, 23, 59, 59), 6},
      {{1902, 1, 1, 0, 0, 0}, -2145898800, 0},
      {{2037, 12, 31, 23, 59, 59}, 2145934799, 0},
  };
  for (const Case& c : cases) {
    const EpochSeconds t =
        TmMake(c.in.year, c.in.month, c.in.day, c.in.hour, c.in.minute, c.in.second);
    EXPECT_EQ(t, c.want) << c.in.year << "-" << c.in.month << "-" << c.in.day;
    // The status belongs to the latest TmMake. The table's own TmMake calls all ran while it was
    // being built, so they cannot disturb this one.
    EXPECT_EQ(TmStatus(), c.status) << c.in.year << "-" << c.in.month << "-" << c.in.day;
  }
}

TEST(CalendarTest, ZoneOffsetMovesEverySecondCount) {
  // TmSetZone returns the offset it replaces, in minutes. With it at 0 the same local time comes
  // out 300 * 60 = 18000 seconds lower than in the table above.
  EXPECT_EQ(TmSetZone(0), 300);
  EXPECT_EQ(TmMake(1985, 3, 1, 22, 0, 0), 478562400);
  EXPECT_TRUE((Split(478562400) == Fields{1985, 3, 1, 22, 0, 0}));
  // Later tests count on the 300, and the checks above are EXPECTs so that a failure there still
  // reaches this line.
  EXPECT_EQ(TmSetZone(300), 0);
}

TEST(CalendarTest, SplitGivesBackTheFieldsAcrossTheSpan) {
  // A positive count can still fall in 1969, as the local epoch is at 18000.
  EXPECT_TRUE((Split(17999) == Fields{1969, 12, 31, 23, 59, 59}));
  EXPECT_TRUE((Split(TmMake(1902, 1, 1, 0, 0, 0)) == Fields{1902, 1, 1, 0, 0, 0}));
  EXPECT_TRUE((Split(TmMake(2037, 12, 31, 23, 59, 59)) == Fields{2037, 12, 31, 23, 59, 59}));
  // Every day from 1902 to 2037, at a time that moves through the day.
  for (int16_t year = 1902; year <= 2037; ++year) {
    for (int16_t month = 1; month <= 12; ++month) {
      for (int16_t day = 1; day <= TmDaysInMonth(month, year); ++day) {
        // Hour, minute and second are derived from the date so that they vary yet stay in range:
        // 31 December gives 07:37:36, and day 24 gives hour 0.
        const Fields f{year,
                       month,
                       day,
                       static_cast<int16_t>(day % 24),
                       static_cast<int16_t>((day * 7) % 60),
                       static_cast<int16_t>((month * 13) % 60)};
        const EpochSeconds t = TmMake(f.year, f.month, f.day, f.hour, f.minute, f.second);
        // ASSERT ends the test at the first bad day, where EXPECT could report tens of thousands.
        ASSERT_EQ(TmStatus(), 0);
        ASSERT_TRUE(Split(t) == f) << year << "-" << month << "-" << day;
      }
    }
  }
}

// Each out-reference alone among null ones gets the value it gets among the others, and a
// call with none at all leaves the next one as it was.
TEST(CalendarTest, SplitFillsEachOutReferenceAloneAmongNulls) {
  // In the order of TmSplit's out-parameters, so that one index picks both the field and its
  // argument.
  int16_t Fields::*const parts[] = {&Fields::year, &Fields::month,  &Fields::day,
                                    &Fields::hour, &Fields::minute, &Fields::second};
  for (const EpochSeconds t : {EpochSeconds{478580400}, EpochSeconds{-1}, INT32_MAX}) {
    SCOPED_TRACE(t);
    TmSplit(t, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const Fields all = Split(t);
    // No field of a real date is -1, so one that TmSplit failed to write shows up in the
    // comparison.
    Fields alone{-1, -1, -1, -1, -1, -1};
    for (size_t i = 0; i < std::size(parts); ++i) {
      // Made anew each round, so only the one pointer set below is not null.
      int16_t* out[6] = {};
      out[i] = &(alone.*parts[i]);
      TmSplit(t, out[0], out[1], out[2], out[3], out[4], out[5]);
    }
    EXPECT_TRUE(alone == all) << alone.year << '-' << alone.month << '-' << alone.day << ' '
                              << alone.hour << ':' << alone.minute << ':' << alone.second;
  }
}

TEST(CalendarTest, WeekdayIsTheLocalDays) {
  // Days count from Sunday as 0. This second is 22:00 on 1 March at the local offset, 03:00 on 2
  // March in GMT.
  EXPECT_EQ(TmWeekday(478580400), 5);  // Friday, though GMT is already Saturday
  EXPECT_EQ(TmWeekday(17999), 3);      // Wednesday 31 December 1969
  EXPECT_EQ(TmWeekday(TmMake(1902, 1, 1, 0, 0, 0)), 3);
  EXPECT_EQ(TmWeekday(TmMake(2037, 12, 31, 12, 0, 0)), 4);
}

TEST(CalendarTest, DaysTables) {
  // Years 100 and 0 both stand for 2000, which is a leap year although it divides by 100.
  for (int16_t year : {int16_t{2000}, int16_t{100}, int16_t{0}}) {
    EXPECT_EQ(TmDaysInMonth(2, year), 29) << year;
  }
  EXPECT_EQ(TmDaysInMonth(2, 1985), 28);
  EXPECT_EQ(TmDaysInMonth(12, 1985), 31);
  // Month 13 is accepted and gives the length of the whole year. The leap day counts only from
  // month 3 on: 31 + 29 = 60.
  EXPECT_EQ(TmDaysBefore(13, 1984), 366);
  EXPECT_EQ(TmDaysBefore(3, 1984), 60);
  EXPECT_EQ(TmDaysBefore(2, 1984), 31);
}

TEST_F(MachineTest, NowReadsTheDosClockWithHundredths) {
  // A clock that stands still gives every reading below the same time, so exact values can be
  // expected.
  host.SetClockStep(0);
  host.SetTime(1990, 3, 15, 12, 34, 56, 78);
  EXPECT_EQ(TmNow(), TmMake(1990, 3, 15, 12, 34, 56));
  EXPECT_EQ(TmHundredths(), 76);  // the timer tick that began at .769
  int16_t y, mo, d, h, mi, s, hs;
  TmGetDate(&y, &mo, &d);
  TmGetTime(&h, &mi, &s, &hs);
  EXPECT_EQ(y, 1990);
  EXPECT_EQ(mo, 3);
  EXPECT_EQ(d, 15);
  EXPECT_EQ(h, 12);
  EXPECT_EQ(mi, 34);
  EXPECT_EQ(s, 56);
  EXPECT_EQ(hs, 76);
}

TEST_F(MachineTest, NowAtMidnightIsNeverADayOut) {
  // Each reading of the clock moves it on by a hundredth, so midnight falls between two of
  // the three readings (date, time, date again), whichever hundredth the first one is at:
  // the time read before it must be read again, also where only the day changes.
  const struct {
    int year, month, day, hundredths;
  } starts[] = {
      {1990, 3, 15, 97},
      {1990, 3, 15, 98},
      {1990, 3, 15, 99},
      {1990, 12, 31, 99},
  };
  // In microseconds: one hundredth of a second for each reading.
  host.SetClockStep(10'000);
  for (const auto& c : starts) {
    SCOPED_TRACE(c.hundredths);
    host.SetTime(c.year, c.month, c.day, 23, 59, 59, c.hundredths);
    const EpochSeconds before = TmMake(static_cast<int16_t>(c.year), static_cast<int16_t>(c.month),
                                       static_cast<int16_t>(c.day), 23, 59, 59);
    const EpochSeconds t = TmNow();
    // Pairing a date and a time from opposite sides of midnight would miss by about a day: the old
    // date with 00:00:00 is 86399 seconds too early, the new date with 23:59:59 is 86400 too late.
    // The two seconds allowed leave room for the clock's own steps.
    EXPECT_GE(t, before);
    EXPECT_LE(t, before + 2);
  }
}

}  // namespace
