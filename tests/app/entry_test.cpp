// The user time entry on the headless host: the fields' first values, typing, moving on,
// the beep, the carry into range, the values kept for the next entry, and a soak of many
// entries and clock runs against the heap.
#include <gmock/gmock.h>

#include "app_run.h"
#include "heap_largest.h"
#include "kb.h"
#include "sy_err.h"

namespace app_test {
namespace {

// The six fields on the screen: month, day, year on row 10, hour, minute, second on row 13.
struct FieldCell {
  int row, col, width;
};
constexpr FieldCell kFields[] = {{10, 12, 2}, {10, 21, 2}, {10, 27, 4},
                                 {13, 12, 2}, {13, 21, 2}, {13, 29, 2}};

std::vector<std::string> FieldTexts(const Screen& s) {
  std::vector<std::string> texts;
  for (const FieldCell& f : kFields) texts.push_back(s.Text(f.row, f.col, f.width));
  return texts;
}

// The local panel's time and date rows.
std::string LocalTime(const Screen& s) { return s.Text(9, 12, 8); }
std::string LocalDate(const Screen& s) { return s.Text(10, 12, 17); }
// The universal panel's, beside it.
std::string UniversalTime(const Screen& s) { return s.Text(9, 48, 8); }
std::string UniversalDate(const Screen& s) { return s.Text(10, 48, 17); }

// F2, the fields typed, Esc, and the menu's screen with the panels for that instant.
void EnterAndSnapshot(pc::HeadlessHost& host, const char* typed) {
  host.Key(kF2, kGap);
  host.Type(typed, kGap);
  host.Key(kEsc);
  Snapshot(host, kGap);
}

TEST(UserEntryTest, StartsFromTheClockThenFromTheLastEntry) {
  AppScript s;
  s.script = [](pc::HeadlessHost& host) {
    host.Key(kF2, kGap);
    Snapshot(host);
    // Month typed full moves on by itself; a day of one digit needs Enter; 'a' beeps.
    host.Type("12", kGap);
    host.Type("3\r1991a1059");
    host.Type("75");
    Snapshot(host);  // back on the month field after the second
    host.Key(kEsc);
    Snapshot(host, kGap);  // the menu, with the panels for the instant typed
    host.Key(kF2, kGap);
    Snapshot(host);
    host.Key(kEsc, kGap);
    Exit(host);
  };
  const AppRun run = RunApp(s);
  ASSERT_EQ(run.shots.size(), 4u) << run.fault << run.err;

  const Screen& first = run.shots[0];
  EXPECT_THAT(first.Row(7), ::testing::HasSubstr(" USER INPUT TIME "));
  EXPECT_EQ(first.Text(9, 11, 20), "Month    Day    Year");
  EXPECT_EQ(first.Text(12, 11, 22), "Hour     Min    Second");
  const std::vector<std::string> clock = FieldTexts(first);
  EXPECT_EQ(std::vector<std::string>(clock.begin(), clock.end() - 1),
            (std::vector<std::string>{"03", "15", "1990", "12", "00"}));
  EXPECT_THAT(clock.back(), ::testing::MatchesRegex("0[0-9]"));
  // The previous instant's universal, sidereal and Sun values are blanked.
  EXPECT_EQ(first.Text(9, 48, 8), "        ");
  EXPECT_EQ(first.Text(18, 55, 8), "        ");
  EXPECT_EQ(first.Text(18, 18, 16), std::string(16, ' '));  // up to the frame

  EXPECT_EQ(FieldTexts(run.shots[1]),
            (std::vector<std::string>{"12", "3 ", "1991", "10", "59", "75"}));

  // Second 75 is a minute and 15 seconds, and minute 60 an hour.
  const Screen& menu = run.shots[2];
  EXPECT_EQ(menu.Find("PROGRAM MENU"), 0);
  EXPECT_EQ(LocalTime(menu), "11:00:15");
  EXPECT_EQ(LocalDate(menu), "December  3, 1991");
  EXPECT_EQ(menu.Text(9, 48, 8), "19:00:15");
  EXPECT_EQ(FieldTexts(run.shots[3]),
            (std::vector<std::string>{"12", "03", "1991", "11", "00", "15"}));

  EXPECT_EQ(run.TonesOf(kBeepHz), 1);      // the letter
  EXPECT_EQ(run.TonesOf(kMenuToneHz), 3);  // start-up and after each entry
  EXPECT_EQ(run.status, 0);
}

// Keys a field does not handle keep the user in it; Esc in any field ends the entry with
// the texts as they stand.
TEST(UserEntryTest, OtherKeysStayInTheFieldAndEscEndsAnywhere) {
  AppScript s;
  s.script = [](pc::HeadlessHost& host) {
    host.Key(kF2, kGap);
    host.Type("1", kGap);
    host.Key(kF1);
    host.Key(kUp);
    // Still the month; each edit starts afresh, so its first key empties the field again.
    host.Type("2");
    host.Key(kEsc);
    Snapshot(host, kGap);
    Exit(host);
  };
  const AppRun run = RunApp(s);
  ASSERT_EQ(run.shots.size(), 1u) << run.fault << run.err;
  EXPECT_EQ(run.shots[0].Find("PROGRAM MENU"), 0);  // F1 did not start the clock
  EXPECT_EQ(LocalDate(run.shots[0]), "February 15, 1990");
  EXPECT_EQ(run.status, 0);
}

// The keypad's grey + and - type their characters, as the top row's do.
TEST(UserEntryTest, TheKeypadsGreyPlusAndMinusTypeTheirCharacters) {
  constexpr uint16_t kGreyMinus = 0x4A2D, kGreyPlus = 0x4E2B;
  AppScript s;
  s.script = [](pc::HeadlessHost& host) {
    host.Key(kF2, kGap);
    host.Key(kGreyMinus, kGap);
    host.Type("5");  // the month is full and moves on
    host.Key(kGreyPlus);
    host.Type("3");
    Snapshot(host);
    host.Key(kEsc);
    Exit(host);
  };
  const AppRun run = RunApp(s);
  ASSERT_EQ(run.shots.size(), 1u) << run.fault << run.err;
  const std::vector<std::string> texts = FieldTexts(run.shots[0]);
  EXPECT_EQ(texts[0], "-5");
  EXPECT_EQ(texts[1], "+3");
  EXPECT_EQ(run.TonesOf(kBeepHz), 0);
}

// In insert mode a character typed into a full field pushes its last one out: half a second
// of the menu tone, and the next field.
TEST(UserEntryTest, PushingACharacterOutSoundsAndMovesOn) {
  AppScript s;
  s.script = [](pc::HeadlessHost& host) {
    host.Key(kF2, kGap);
    host.Key(kIns, kGap);  // the keyboard toggles the Insert lock
    host.Key(kRight);      // not a printable first key: the text stays "03"
    host.Type("5");        // "053", cut to "05"
    host.Type("20");       // the day field
    host.Key(kEsc);
    Snapshot(host, kGap);
    Exit(host);
  };
  const AppRun run = RunApp(s);
  ASSERT_EQ(run.shots.size(), 1u) << run.fault << run.err;
  EXPECT_EQ(LocalDate(run.shots[0]).substr(0, 12), "May 20, 1990");
  EXPECT_EQ(run.TonesOf(kMenuToneHz), 3);  // start-up, the push-out, after the entry
  EXPECT_EQ(run.status, 0);
}

// Values carried into range, one entry after another in one run: the panels of the instant,
// and the fields of the next entry, which start from the values carried.
TEST(UserEntryTest, CarriesEachPartIntoTheNext) {
  struct Case {
    const char* typed;  // month, day, year, hour, minute, second, each typed full
    const char* time;
    const char* date;
    const char* universal_time;       // eight hours on
    std::vector<std::string> fields;  // of the next entry
  };
  // clang-format off
  const Case cases[] = {
    {"031519901200" "75", "12:01:15", "March 15, 1990", "20:01:15",
     {"03", "15", "1990", "12", "01", "15"}},
    // Each part at the first value that carries, and at the last that does not.
    {"031519901200" "60", "12:01:00", "March 15, 1990", "20:01:00",
     {"03", "15", "1990", "12", "01", "00"}},
    {"031519901200" "59", "12:00:59", "March 15, 1990", "20:00:59",
     {"03", "15", "1990", "12", "00", "59"}},
    {"031519901260" "00", "13:00:00", "March 15, 1990", "21:00:00",
     {"03", "15", "1990", "13", "00", "00"}},
    {"031519902400" "00", "00:00:00", "March 16, 1990", "08:00:00",
     {"03", "16", "1990", "00", "00", "00"}},
    {"033219901200" "00", "12:00:00", "April  1, 1990", "20:00:00",
     {"04", "01", "1990", "12", "00", "00"}},
    {"033119901200" "00", "12:00:00", "March 31, 1990", "20:00:00",
     {"03", "31", "1990", "12", "00", "00"}},
    {"131519901200" "00", "12:00:00", "January 15, 1991", "20:00:00",
     {"01", "15", "1991", "12", "00", "00"}},
    // Each carry is a loop: 99 hours are four days and three hours, 103 days three
    // months of 31 and 10 days.
    {"129919909999" "99", "04:40:39", "March 10, 1991", "12:40:39",
     {"03", "10", "1991", "04", "40", "39"}},
  };
  // clang-format on
  AppScript s;
  s.script = [&cases](pc::HeadlessHost& host) {
    for (const Case& c : cases) {
      EnterAndSnapshot(host, c.typed);
      host.Key(kF2, kGap);  // the next entry's fields
      Snapshot(host);
      host.Key(kEsc, kGap);
    }
    // February 30 is passed on: its Julian date is that of 2 March.
    EnterAndSnapshot(host,
                     "023019901200"
                     "00");
    Exit(host);
  };
  const AppRun run = RunApp(s);
  ASSERT_EQ(run.shots.size(), 2 * std::size(cases) + 1) << run.fault << run.err;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Screen& panels = run.shots[2 * i];
    EXPECT_EQ(LocalTime(panels), c.time) << c.typed;
    EXPECT_EQ(LocalDate(panels).substr(0, std::string(c.date).size()), c.date) << c.typed;
    EXPECT_EQ(panels.Text(9, 48, 8), c.universal_time) << c.typed;
    EXPECT_EQ(FieldTexts(run.shots[2 * i + 1]), c.fields) << c.typed;
  }
  EXPECT_EQ(run.shots.back().Text(12, 18, 14), "2447953.000000");
  EXPECT_EQ(run.status, 0);
}

// Fields the entry passes on out of range: the local panel shows what its date library reads
// from them, the universal panel what the Julian date does, moved by the offset of 8 hours
// (month 0, day 0 is 28 November 1989 there; month -1, day 15 is 13 November). A negative
// second borrows from the minute once on both, and a year outside the span shows as 1970
// on the universal line only where the universal instant lies outside it too.
TEST(UserEntryTest, UniversalPanelRollsOverThroughTheJulianDate) {
  struct Case {
    const char* typed;
    const char* local_time;
    const char* local_date;
    const char* universal_time;
    const char* universal_date;
  } cases[] = {
      {"000019901200"
       "-5",
       "11:59:55", "December 31, 1989", "19:59:55", "November 28, 1989"},
      {"-115199020000"
       "0",
       "20:00:00", "January 15, 1990", "04:00:00", "November 14, 1989"},
      {"123119902000"
       "-5",
       "19:59:55", "December 31, 1990", "03:59:55", "January  1, 1991"},
      {"123130002000"
       "00",
       "20:00:00", "December 31, 1970", "04:00:00", "January  1, 1970"},  // 3000 and 3001
      {"123119012000"
       "00",
       "20:00:00", "December 31, 1970", "04:00:00", "January  1, 1902"},  // 1901 and 1902
  };
  AppScript s;
  s.script = [&cases](pc::HeadlessHost& host) {
    for (const Case& c : cases) EnterAndSnapshot(host, c.typed);
    Exit(host);
  };
  const AppRun run = RunApp(s);
  ASSERT_EQ(run.shots.size(), std::size(cases)) << run.fault << run.err;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Screen& shot = run.shots[i];
    const Case& c = cases[i];
    EXPECT_EQ(LocalTime(shot), c.local_time) << c.typed;
    EXPECT_THAT(LocalDate(shot), ::testing::StartsWith(c.local_date)) << c.typed;
    EXPECT_EQ(UniversalTime(shot), c.universal_time) << c.typed;
    EXPECT_THAT(UniversalDate(shot), ::testing::StartsWith(c.universal_date)) << c.typed;
  }
  EXPECT_EQ(run.status, 0);
}

// 2,000 rounds of the clock and of an entry with values typed: the heap's largest free block
// at the last F1 is what it was at the second, after the first round.
TEST(SoakTest, ClockAndEntryAlternateWithoutGrowingTheHeap) {
  constexpr int kRounds = 2000;
  AppScript s;
  s.script = [](pc::HeadlessHost& host) {
    for (int i = 0; i < kRounds; ++i) {
      host.Key(kF1, kGap);
      host.Key(kEsc, 50'000);
      host.Key(kF2, kGap);
      host.Type(i % 2 == 0 ? "07041990083015" : "12311999235959", kGap);
      host.Key(kEsc);
    }
    host.Key(kF1, kGap);
    host.Key(kEsc, 50'000);
    Exit(host);
  };
  s.on_key = [](uint16_t key) {
    if (key == KeyF1) Probe(SyHeapLargest());
  };
  const AppRun run = RunApp(s);
  ASSERT_EQ(run.probes.size(), static_cast<size_t>(kRounds + 1)) << run.fault << run.err;
  EXPECT_EQ(run.probes.back(), run.probes[1]);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace app_test
