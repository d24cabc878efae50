// The whole program on the headless host, one process per scenario: the start-up screen,
// the error screens, the menu's paths, the clock, the monochrome layout and the three output
// methods.
#include <gmock/gmock.h>

#include <algorithm>

#include "app_run.h"

namespace app_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The start-up screen of "8 149.62 0" at local 15 March 1990, 12:00:00, with the menu.
constexpr char kStartUpScreen[] =
    R"(┌──────────────────────────────── PROGRAM MENU ────────────────────────────────┐
│                                                                              │
│     F1  Real Time Clock                                                      │
│     F2  User Time Input                F10 Exit                              │
│                                                                              │
└──────────────────────────────────────────────────────────────────────────────┘

        ┌────── LOCAL TIME ───────┐         ┌──── UNIVERSAL TIME ─────┐
        │                         │         │                         │
        │   12:00:00              │         │   20:00:00              │
        │   March 15, 1990        │         │   March 15, 1990        │
        │                         │         │                         │
        │ Julian: 2447966.000000  │         │ Julian: 2447966.333333  │
        │                         │         │                         │
        └─────────────────────────┘         └─────────────────────────┘

        ┌──── SUN INFORMATION ────┐         ┌───── SIDEREAL TIME ─────┐
        │                         │         │                         │
        │ RA:     23  41' 34.51"  │         │   GST:   07:32:37       │
        │ Dec:   -01° 59' 39.56"  │         │          11:32:37       │
        │ Size:       32' 09.50"  │         │                         │
        │ AU:     0.99468820432   │         │   LST:   21:34:08       │
        │                         │         │                         │
        └─────────────────────────┘         └─────────────────────────┘
)";

// Screen cells of a few texts, with the attribute each must carry.
struct Mark {
  int row, col;
  const char* text;
  uint8_t colour, mono;
};
constexpr Mark kMarks[] = {
    {0, 34, "PROGRAM MENU", 0x71, 0x0F},  // the menu's title in its frame slot
    {2, 6, "F1", 0x74, 0x0F},             // key names
    {3, 41, "F10", 0x74, 0x0F},
    {2, 10, "Real Time Clock", 0x70, 0x07},  // function names
    {3, 45, "Exit", 0x70, 0x07},
    {7, 16, "LOCAL TIME", 0x17, 0x07},  // panel titles and frames in the backdrop's slot
    {7, 8, "\xDA", 0x17, 0x07},
    {6, 0, " ", 0x17, 0x07},          // the backdrop
    {12, 10, "Julian:", 0x02, 0x07},  // labels
    {19, 10, "Dec:", 0x02, 0x07},
    {9, 12, "12:00:00", 0x03, 0x07},  // values
    {12, 54, "2447966.333333", 0x03, 0x07},
    {19, 55, "11:32:37", 0x01, 0x07},  // the sidereal panel's unlabelled row
};

AppScript Startup(std::vector<std::string> words = {"8", "149.62", "0"}, bool colour = true) {
  AppScript s;
  s.words = std::move(words);
  s.colour = colour;
  s.script = [](pc::HeadlessHost& host) {
    Snapshot(host);
    Exit(host);
  };
  return s;
}

TEST(StartUpTest, ShowsEveryPanelForTheStartInstantUnderTheMenu) {
  const AppRun run = RunApp(Startup());
  ASSERT_EQ(run.shots.size(), 1u) << run.fault << run.err;
  EXPECT_EQ(run.shots[0].Utf8(), kStartUpScreen);
  for (const Mark& m : kMarks) {
    const std::string text = m.text;
    EXPECT_EQ(run.shots[0].Text(m.row, m.col, static_cast<int>(text.size())), text) << m.text;
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
      EXPECT_EQ(run.shots[0].Attr(m.row, m.col + i), m.colour) << m.text << " +" << i;
    }
  }
  // The menu tone at start-up; after 'y' the orderly exit leaves a clear screen and status 0.
  EXPECT_EQ(run.TonesOf(kMenuToneHz), 1);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.fault, "");
  EXPECT_EQ(run.final_screen.All(), std::string(24, '\n'));
  // The normal cursor is back, at home.
  EXPECT_EQ(run.cursor_type, 0x0607) << std::hex << run.cursor_type;
  EXPECT_EQ(run.cursor_pos, 0);
}

TEST(StartUpTest, MonochromeAdapterGetsTheMonochromeSlots) {
  const AppRun run = RunApp(Startup({"8", "149.62", "0"}, false));
  ASSERT_EQ(run.shots.size(), 1u) << run.fault << run.err;
  EXPECT_EQ(run.shots[0].Utf8(), kStartUpScreen);
  for (const Mark& m : kMarks) {
    const std::string text = m.text;
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
      EXPECT_EQ(run.shots[0].Attr(m.row, m.col + i), m.mono) << m.text << " +" << i;
    }
  }
  EXPECT_EQ(run.status, 0);
}

TEST(StartUpTest, OutputMethodsOneAndTwoDrawTheSameScreenAsZero) {
  const AppRun zero = RunApp(Startup({"8", "149.62", "0"}));
  ASSERT_EQ(zero.shots.size(), 1u) << zero.fault << zero.err;
  for (const char* method : {"1", "2"}) {
    const AppRun run = RunApp(Startup({"8", "149.62", method}));
    ASSERT_EQ(run.shots.size(), 1u) << method << run.fault << run.err;
    EXPECT_EQ(run.shots[0].cells, zero.shots[0].cells) << method;
    EXPECT_EQ(run.status, 0) << method;
  }
}

// Values the panels give for other start instants and settings (the menu covers rows 0 to 5
// only, so every panel is in view).
TEST(StartUpTest, PanelsShowTheirValuesForOtherInstants) {
  struct Case {
    int year, month, day, hour, minute, second;
    std::vector<std::string> words;
    std::vector<Mark> texts;
  } cases[] = {
      // A whole minute whose universal Julian date falls short: still 08:04:00.
      {1990, 3, 15, 0, 4, 0, {"8", "149.62", "0"}, {{9, 48, "08:04:00", 0, 0}}},
      {1990,
       3,
       15,
       20,
       0,
       0,
       {"8", "149.62", "0"},
       {{18, 55, "15:33:56", 0, 0}, {19, 55, "11:33:56", 0, 0}, {21, 55, "05:35:27", 0, 0}}},
      {1990,
       12,
       31,
       20,
       0,
       0,
       {"8", "0", "0"},
       {{9, 48, "04:00:00", 0, 0}, {10, 48, "January  1, 1991", 0, 0}}},
      {1991,
       1,
       1,
       2,
       0,
       0,
       {"-5", "0", "0"},
       {{9, 48, "21:00:00", 0, 0}, {10, 48, "December 31, 1990", 0, 0}}},
      {1990, 3, 15, 12, 10, 30, {"5.5", "0", "0"}, {{9, 48, "17:40:30", 0, 0}}},
      // The clock beyond the date library's span: the universal date comes back into it.
      {2038,
       1,
       1,
       2,
       0,
       0,
       {"-5", "0", "0"},
       {{9, 48, "21:00:00", 0, 0}, {10, 48, "December 31, 2037", 0, 0}}},
      {1901,
       12,
       31,
       20,
       0,
       0,
       {"8", "0", "0"},
       {{9, 48, "04:00:00", 0, 0}, {10, 48, "January  1, 1902", 0, 0}}},
      {1980,
       7,
       26,
       16,
       0,
       0,
       {"8", "149.62", "0"},
       {{18, 18, "08  25' 47.77\"", 0, 0},
        {19, 17, "+19\xF8 13' 41.16\"", 0, 0},
        {20, 22, "31' 29.94\"", 0, 0},
        {21, 18, "1.01551369", 0, 0}}},
  };
  for (const Case& c : cases) {
    AppScript s = Startup(c.words);
    auto keys = s.script;
    s.script = [&c, keys](pc::HeadlessHost& host) {
      host.SetTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
      keys(host);
    };
    const AppRun run = RunApp(s);
    ASSERT_EQ(run.shots.size(), 1u) << run.fault << run.err;
    for (const Mark& m : c.texts) {
      const std::string text = m.text;
      EXPECT_EQ(run.shots[0].Text(m.row, m.col, static_cast<int>(text.size())), text)
          << c.year << '-' << c.month << '-' << c.day << ' ' << c.hour << ':' << c.minute;
    }
  }
}

// Only the whole universal hour reaches the sidereal panel: offsets with the same truncated
// sum show the same three rows, while the universal panel shows the whole offset.
TEST(StartUpTest, SiderealPanelTakesOnlyTheWholeUniversalHour) {
  struct Case {
    int hour;
    const char* offset;
    const char* same_hour_offset;
  } cases[] = {{12, "5.5", "5"}, {2, "-10", "-10.9"}};
  for (const Case& c : cases) {
    Screen shots[2];
    int i = 0;
    for (const char* offset : {c.offset, c.same_hour_offset}) {
      AppScript s = Startup({offset, "149.62", "0"});
      auto keys = s.script;
      s.script = [&c, keys](pc::HeadlessHost& host) {
        host.SetTime(1990, 3, 15, c.hour, 0, 0);
        keys(host);
      };
      const AppRun run = RunApp(s);
      ASSERT_EQ(run.shots.size(), 1u) << offset << run.fault << run.err;
      shots[i++] = run.shots[0];
    }
    for (const int row : {18, 19, 21}) {
      EXPECT_EQ(shots[0].Text(row, 55, 8), shots[1].Text(row, 55, 8)) << c.offset << " " << row;
    }
    EXPECT_NE(shots[0].Text(9, 48, 8), shots[1].Text(9, 48, 8)) << c.offset;
  }
}

// Each error screen, in WhoopsWindow, with the key that ends it. The first line of every
// screen stands at screen row 2, column 2. Each line is checked over the whole text row with
// the attribute of its slot, so that a trailing blank written in a slot other than the
// cleared window's shows as well.
TEST(ErrorScreenTest, ShowsTheFirstFailureAndLeavesOnAnyKey) {
  struct Line {
    int row;       // in the window
    uint8_t attr;  // of the line's slot: 0 is 07h, 1 is 03h, 2 is 02h
    std::string text;
  };
  struct Case {
    std::vector<std::string> words;
    std::vector<Line> lines;
  };
  const Line press_any_key = {10, 0x02, "Press any key to exit. . . . . . . "};
  const std::vector<Line> usage = {{1, 0x02, "Syntax: ORRERIX [gmt offset] [longitude] [bios]"},
                                   {3, 0x03, "        ORRERIX 8 149.62 0"},
                                   {5, 0x07, "   ORRERIX     Program Name "},
                                   {6, 0x07, "         8     Hours added to system to make GMT"},
                                   {7, 0x07, "    149.62     Longitude in decimal degrees"},
                                   {8, 0x07, "         0     BIOS Mode "},
                                   press_any_key};
  const std::vector<Line> offset = {{1, 0x02, "GMT Time Offset Greater Than 24 Hours"},
                                    {3, 0x03, "Find out how many hours GMT is ahead"},
                                    {4, 0x03, "of you.  EST is 5 hours. "},
                                    press_any_key};
  const std::vector<Line> longitude = {{1, 0x02, "Site Longitude Greater Than 360 Degrees"},
                                       press_any_key};
  const std::vector<Line> method = {{1, 0x02, "Non Valid BIOS Mode Selected."},
                                    {3, 0x03, "Normally 0 is a good number. "},
                                    {4, 0x03, "If you notice screen hash try 1 or 2"},
                                    press_any_key};
  const Case cases[] = {
      {{}, usage},
      {{"8", "149.62"}, usage},
      {{"8", "149.62", "0", "0"}, usage},
      {{"24.5", "0", "0"}, offset},
      {{"-24.5", "0", "0"}, offset},
      {{"1e400", "0", "0"}, offset},  // infinite
      {{"25", "400", "9"}, offset},   // only the first failure
      {{"8", "361", "0"}, longitude},
      {{"8", "-400", "0"}, longitude},
      {{"8", "0", "3"}, method},
      {{"8", "0", "-1"}, method},
      {{"8", "0", "65536"}, method},  // not wrapped to 0
      {{"8", "0", "70000"}, method},
  };
  for (const Case& c : cases) {
    AppScript s;
    s.words = c.words;
    s.script = [](pc::HeadlessHost& host) {
      Snapshot(host);
      host.Type("q", kGap);
      host.Key(kF1, kGap);  // would reach the menu if the 'q' had not ended the program
    };
    const AppRun run = RunApp(s);
    const std::string name = c.words.empty() ? "(none)" : c.words[0] + " " + c.words.back();
    ASSERT_EQ(run.shots.size(), 1u) << name << run.fault << run.err;
    const Screen& shot = run.shots[0];
    EXPECT_THAT(shot.Row(0), HasSubstr(" WHOOPS WINDOW ")) << name;
    // The text area is screen rows 1 to 12, columns 1 to 78; a line starts at its column 1.
    for (int row = 1; row <= 12; ++row) {
      std::string text(78, ' ');
      std::vector<uint8_t> attrs(78, 0x07);
      for (const Line& line : c.lines) {
        if (line.row + 1 != row) continue;
        text.replace(1, line.text.size(), line.text);
        std::fill_n(attrs.begin() + 1, line.text.size(), line.attr);
      }
      EXPECT_EQ(shot.Text(row, 1, 78), text) << name << " row " << row;
      for (int col = 0; col < 78; ++col) {
        EXPECT_EQ(shot.Attr(row, col + 1), attrs[static_cast<size_t>(col)])
            << name << " row " << row << " col " << col + 1;
      }
    }
    EXPECT_EQ(shot.Find("PROGRAM MENU"), -1) << name;
    EXPECT_EQ(run.status, 2) << name;  // a failed run, unlike F10 and Y
    EXPECT_EQ(run.final_screen.All(), std::string(24, '\n')) << name;
    EXPECT_EQ(run.TonesOf(kMenuToneHz), 0) << name;  // the menu was never entered
  }
}

// The command tail holds 126 characters: a word beyond them is cut off, as on DOS.
TEST(ErrorScreenTest, CommandLineIsCutAtTheCommandTail) {
  // " 8 149.62 " and 115 blanks end at 125; the "0" is the 126th character.
  const AppRun run = RunApp(Startup({"8", "149.62", std::string(115, ' ') + "0", "extra"}));
  ASSERT_EQ(run.shots.size(), 1u) << run.fault << run.err;
  EXPECT_EQ(run.shots[0].Text(2, 6, 19), "F1  Real Time Clock");
}

TEST(ErrorScreenTest, ValuesOnTheBoundsAndTextAreAccepted) {
  const std::vector<std::string> cases[] = {
      {"24", "360", "2"}, {"-24", "-360", "0"}, {"abc", "xyz", "abc"}, {"nan", "inf", "0x2"}};
  for (const auto& words : cases) {
    const AppRun run = RunApp(Startup(words));
    ASSERT_EQ(run.shots.size(), 1u) << words[0] << run.fault << run.err;
    EXPECT_EQ(run.shots[0].Text(2, 6, 19), "F1  Real Time Clock") << words[0];
    EXPECT_EQ(run.status, 0);
  }
}

// The clock: the title shows while the menu is hidden, the seconds advance, a key other
// than Esc is swallowed, Esc brings the menu back with its tone. The clock goes on after each
// swallowed key, a key that translates to no code (F11, Ctrl-2) included: the clock only
// looks whether a key waits, it never waits for one.
TEST(MenuTest, ClockRunsUntilEscAndTheMenuComesBack) {
  const uint16_t swallowed[] = {0x2D78 /* 'x' */, 0x8500 /* F11 */, 0x0300 /* Ctrl-2 */};
  for (const uint16_t key : swallowed) {
    AppScript s;
    s.script = [key](pc::HeadlessHost& host) {
      host.Key(kF1, kGap);
      Snapshot(host, 100'000);
      host.Key(key, 2'000'000);
      Snapshot(host, 100'000);
      Snapshot(host, 1'100'000);
      host.Key(kEsc, 100'000);
      Snapshot(host, kGap);
      Exit(host);
    };
    const AppRun run = RunApp(s);
    ASSERT_EQ(run.shots.size(), 4u) << std::hex << key << run.fault << run.err;
    const Screen& first = run.shots[0];
    const Screen& later = run.shots[1];
    EXPECT_EQ(first.Text(3, 30, 18), "ASTRONOMICAL TIMES");
    EXPECT_EQ(first.Attr(3, 30), 0x70);
    EXPECT_EQ(first.Find("PROGRAM MENU"), -1);
    EXPECT_EQ(first.Text(9, 12, 6), "12:00:");
    EXPECT_NE(first.Text(9, 12, 8), later.Text(9, 12, 8)) << std::hex << key;  // moved on
    EXPECT_EQ(later.Text(9, 12, 6), "12:00:");
    EXPECT_EQ(later.Find("PROGRAM MENU"), -1) << std::hex << key;  // the key did not end it
    EXPECT_NE(later.Text(9, 12, 8), run.shots[2].Text(9, 12, 8)) << std::hex << key;
    EXPECT_EQ(run.shots[3].Find("PROGRAM MENU"), 0) << std::hex << key;
    EXPECT_EQ(run.TonesOf(kMenuToneHz), 2) << std::hex << key;
    EXPECT_EQ(run.status, 0) << std::hex << key;
  }
}

// The exit prompt blinks "Exit?"; anything but 'y' or 'Y' clears it and enters the menu
// again with its tone.
TEST(MenuTest, ExitPromptLeavesOnlyOnY) {
  AppScript s;
  s.script = [](pc::HeadlessHost& host) {
    host.Key(kF10, kGap);
    Snapshot(host);
    host.Type("n", kGap);
    Snapshot(host);
    host.Key(kF10, kGap);
    host.Key(kEsc, kGap);
    host.Key(kF10, kGap);
    host.Key(kF1, kGap);  // back to the menu, not the clock
    Snapshot(host);
    host.Type("x\x01", kGap);  // ignored in the menu, Ctrl-A too
    host.Key(kF10, kGap);
    host.Type("Y", kGap);
  };
  const AppRun run = RunApp(s);
  ASSERT_EQ(run.shots.size(), 3u) << run.fault << run.err;
  const Screen& prompt = run.shots[0];
  EXPECT_EQ(prompt.Text(3, 41, 12), "Exit?  Y/N  ");
  EXPECT_EQ(prompt.Attr(3, 41), 0xF4);  // slot 8 with blink
  EXPECT_EQ(prompt.Attr(3, 46), 0x74);  // the blink ends after "Exit?"
  for (const Screen* back : {&run.shots[1], &run.shots[2]}) {
    EXPECT_EQ(back->Text(3, 41, 8), "F10 Exit");
    EXPECT_EQ(back->Text(3, 49, 4), "    ");
    EXPECT_EQ(back->Find("PROGRAM MENU"), 0);
  }
  EXPECT_EQ(run.TonesOf(kMenuToneHz), 4);  // start-up and three declined prompts
  EXPECT_EQ(run.status, 0);
}

// 'y' shows the exit's message on the backdrop, which has come over every other window,
// before the screen is cleared. Output through the BIOS lets the machine see that moment.
TEST(MenuTest, ExitShowsItsMessageOnTheBackdrop) {
  const AppRun bios = RunApp(Startup({"8", "149.62", "1"}));
  ASSERT_EQ(bios.exit_screen.cells.size(), 25u * 80u) << bios.fault << bios.err;
  Screen backdrop;
  backdrop.cells.assign(25 * 80, 0x1720);
  const std::string message = "Exiting Program.  Please Standby.";
  for (size_t i = 0; i < message.size(); ++i) {
    backdrop.cells[10 * 80 + 10 + i] = static_cast<uint16_t>(0x1700 | uint8_t(message[i]));
  }
  EXPECT_EQ(bios.exit_screen.Utf8(), backdrop.Utf8());
  EXPECT_EQ(bios.exit_screen.cells, backdrop.cells);
}

// The Sun's arrows compare each instant with the one shown before: none at start-up, then
// the clock's next instant.
TEST(SunPanelTest, ArrowsCompareWithThePreviousInstant) {
  AppScript s;
  s.script = [](pc::HeadlessHost& host) {
    Snapshot(host);
    host.Key(kF1, kGap);
    Snapshot(host, 100'000);
    host.Key(kEsc, 100'000);
    Exit(host);
  };
  const AppRun run = RunApp(s);
  ASSERT_EQ(run.shots.size(), 2u) << run.fault << run.err;
  for (const int row : {19, 20, 21}) EXPECT_EQ(run.shots[0].Text(row, 15, 1), " ") << row;
  // In March the Sun climbs north and the Earth moves away from it.
  EXPECT_EQ(run.shots[1].Text(19, 15, 1), "\x18");  // declination up
  EXPECT_EQ(run.shots[1].Text(20, 15, 1), "\x19");  // size down
  EXPECT_EQ(run.shots[1].Text(21, 15, 1), "\x18");  // distance up
  EXPECT_EQ(run.shots[1].Attr(19, 15), 0x04);
}

// Keys from a file or pipe work for the whole program: the clock's Esc, the fields, the exit
// prompt. A function key is the byte 0 and its scan code. Once standard input has run dry
// the keyboard takes over: there the screen is looked at, and the program is ended.
TEST(StandardInputTest, DrivesEveryStateToTheExit) {
  // F1, Esc; F2, six values, Esc; F10, 'n'.
  static const char kKeys[] =
      "\0\x3b\x1b\0\x3c"
      "07041990083015\x1b"
      "\0\x44n";
  AppScript s;
  s.script = [](pc::HeadlessHost& host) {
    host.SetStdin(std::string(kKeys, sizeof kKeys - 1));
    Snapshot(host);
    Exit(host);
  };
  const AppRun run = RunApp(s);
  EXPECT_EQ(run.fault, "");
  EXPECT_EQ(run.status, 0) << run.err;
  // Start-up, back from the clock, after the entry, after 'n'.
  EXPECT_EQ(run.TonesOf(kMenuToneHz), 4);
  // The menu is back, over the panels of the instant typed.
  ASSERT_EQ(run.shots.size(), 1u) << run.fault;
  const Screen& menu = run.shots[0];
  EXPECT_EQ(menu.Find("PROGRAM MENU"), 0);
  EXPECT_EQ(menu.Text(3, 41, 8), "F10 Exit") << "the exit prompt was answered";
  EXPECT_EQ(menu.Text(9, 12, 8), "08:30:15");
  EXPECT_EQ(menu.Text(10, 12, 12), "July  4, 199");
  EXPECT_EQ(menu.Text(9, 48, 8), "16:30:15");
  EXPECT_EQ(menu.Text(10, 48, 12), "July  4, 199");
}

}  // namespace
}  // namespace app_test
