#include "screen_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cp437.h"
#include "fake_caps.h"

namespace {

using pc::CellStyle;
using pc::Palette;
using pc::ScreenState;
using pc::ScreenWriter;
using pc::TermCaps;
using pc::test::FakeCaps;

// A blank colour screen with the cursor hidden, so that only cells make bytes.
ScreenState BlankScreen(uint8_t mode = 3) {
  ScreenState s;
  s.mode = mode;
  s.cells.fill(0x0720);
  s.cursor_type = 0x2000;
  return s;
}

void Put(ScreenState& s, int row, int col, std::string_view text, uint8_t attr) {
  for (const char c : text) {
    s.cells[static_cast<size_t>(row * 80 + col++)] =
        static_cast<uint16_t>(attr << 8 | static_cast<uint8_t>(c));
  }
}

struct Writer {
  explicit Writer(bool utf8 = true, Palette palette = Palette::kColour16, int colours = 16)
      : Writer(FakeCaps(utf8, colours), palette) {}
  Writer(TermCaps given, Palette palette) : caps(std::move(given)), writer(caps, palette) {}

  std::string Frame(const ScreenState& s) {
    std::string out;
    writer.Frame(s, out);
    return out;
  }

  TermCaps caps;
  ScreenWriter writer;
};

// A frame of some rows looks at those rows alone; the first frame, and one after the
// terminal's contents were lost, draws every row whatever rows it is given.
TEST(ScreenWriter, FrameOfSomeRowsSendsTheirChangesAlone) {
  Writer w;
  std::string out;
  w.writer.Frame(BlankScreen(), out, pc::ScreenRows{1} << 3);
  EXPECT_NE(out.find("\x1B[25;1H"), std::string::npos) << "the first frame draws every row";
  ScreenState s = BlankScreen();
  Put(s, 3, 0, "A", 0x07);
  Put(s, 9, 0, "B", 0x07);
  out.clear();
  w.writer.Frame(s, out, pc::ScreenRows{1} << 9);
  EXPECT_EQ(out, "\x1B[10;1HB");
  EXPECT_EQ(w.Frame(s), "\x1B[4;1HA") << "every row";
  w.writer.Invalidate();
  out.clear();
  w.writer.Frame(s, out, 0);
  EXPECT_NE(out.find("B"), std::string::npos) << "after the contents were lost";
}

TEST(ScreenWriter, FirstFrameClearsAndPaintsEveryCell) {
  Writer w;
  const std::string out = w.Frame(BlankScreen());
  const std::string start = "\x1B[0m\x1B[2J\x1B[1;1H\x1B[37m\x1B[40m";
  ASSERT_EQ(out.substr(0, start.size()), start);
  // Each row takes one move (the last column leaves the cursor in a pending wrap), and
  // then its 80 blanks.
  std::string rest = out.substr(start.size());
  std::string want = std::string(80, ' ');
  for (int row = 2; row <= 25; ++row) {
    want += "\x1B[" + std::to_string(row) + ";1H" + std::string(80, ' ');
  }
  want += "\x1B[?25l";
  EXPECT_EQ(rest, want);
  EXPECT_EQ(w.Frame(BlankScreen()), "") << "nothing changed, nothing sent";
}

// Changes to a screen already drawn: the bytes each one costs.
TEST(ScreenWriter, SendsOnlyWhatChanged) {
  struct Case {
    const char* name;
    void (*change)(ScreenState&);
    const char* want;
  };
  const Case cases[] = {
      {"one cell", [](ScreenState& s) { Put(s, 2, 5, "A", 0x07); }, "\x1B[3;6HA"},
      {"a run needs one move", [](ScreenState& s) { Put(s, 2, 5, "AB", 0x07); }, "\x1B[3;6HAB"},
      {"a gap needs another",
       [](ScreenState& s) {
         Put(s, 2, 5, "A", 0x07);
         Put(s, 2, 9, "B", 0x07);
       },
       "\x1B[3;6HA\x1B[3;10HB"},
      {"the next row", [](ScreenState& s) { Put(s, 3, 79, "AB", 0x07); }, "\x1B[4;80HA\x1B[5;1HB"},
      {"new colours", [](ScreenState& s) { Put(s, 0, 0, "T", 0x1F); },
       "\x1B[1;1H\x1B[97m\x1B[44mT"},
      {"only the foreground", [](ScreenState& s) { Put(s, 0, 0, "T", 0x04); },
       "\x1B[1;1H\x1B[31mT"},
      {"attribute alone", [](ScreenState& s) { Put(s, 0, 0, " ", 0x70); },
       "\x1B[1;1H\x1B[30m\x1B[47m "},
      {"blink on, then off again",
       [](ScreenState& s) {
         Put(s, 0, 0, "*", 0x87);
         Put(s, 0, 1, "x", 0x07);
       },
       "\x1B[1;1H\x1B[5m*\x1B[0m\x1B[37m\x1B[40mx"},
      {"graphics mode shows blank",
       [](ScreenState& s) {
         s.mode = 4;
         s.cells.fill(0);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Writer w;
    w.Frame(BlankScreen());
    ScreenState s = BlankScreen();
    c.change(s);
    const std::string out = w.Frame(s);
    if (c.want != nullptr) {
      EXPECT_EQ(out, c.want);
    }
    EXPECT_EQ(w.Frame(s), "");
  }
}

TEST(ScreenWriter, CursorFollowsTheBiosCursor) {
  struct Step {
    int row, col;
    uint16_t type;
    const char* want;
  };
  // One story: the cursor appears, changes shape, moves, hides, leaves the screen, returns.
  const Step steps[] = {
      {20, 10, 0x0607, "\x1B[21;11H\x1B[?25h\x1B[3 q"},
      {20, 10, 0x0007, "\x1B[1 q"},
      {20, 10, 0x0007, ""},
      {5, 0, 0x0007, "\x1B[6;1H"},
      {5, 0, 0x2007, "\x1B[?25l"},
      {25, 0, 0x0607, ""},  // off the screen: stays hidden
      {5, 0, 0x0607, "\x1B[?25h\x1B[3 q"},
      {5, 0, 0x0701, "\x1B[?25l"},  // start below end: no cursor
  };
  Writer w;
  w.Frame(BlankScreen());
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.row) + "," + std::to_string(step.col) + " " +
                 std::to_string(step.type));
    ScreenState s = BlankScreen();
    s.cursor_row = step.row;
    s.cursor_col = step.col;
    s.cursor_type = step.type;
    EXPECT_EQ(w.Frame(s), step.want);
  }
  EXPECT_TRUE(w.writer.shaped_cursor());
}

// A terminal that cannot hide the cursor gets it parked on a blank cell, from the bottom
// left, while the BIOS cursor is hidden: not after the last cell written.
TEST(ScreenWriter, WithoutAWayToHideTheCursorItWaitsOnABlankCell) {
  const struct {
    const char* name;
    const char* bottom_row;  // the text of row 25
    const char* ends;        // how the frame ends
  } cases[] = {
      {"a blank bottom row", "", "X\x1B[25;1H"},
      {"text at the bottom left", "ab c", "c\x1B[25;3H"},
      {"a full bottom row", nullptr, "=\x1B[24;1H"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Writer w;
    w.caps.cursor_hide.clear();
    w.caps.cursor_show.clear();
    w.Frame(BlankScreen());
    ScreenState s = BlankScreen();
    Put(s, 24, 0, c.bottom_row != nullptr ? c.bottom_row : std::string(80, '=').c_str(), 0x07);
    Put(s, 10, 40, "X", 0x07);
    const std::string out = w.Frame(s);
    EXPECT_EQ(out.substr(out.size() - std::string(c.ends).size()), c.ends);
    EXPECT_EQ(w.Frame(s), "") << "parked already";
    // Shown again, the cursor goes where the BIOS has it.
    s.cursor_type = 0x0607;
    s.cursor_row = 10;
    s.cursor_col = 41;
    EXPECT_EQ(w.Frame(s).substr(0, 8), "\x1B[11;42H");
  }
}

TEST(ScreenWriter, MonochromeModeShowsTheMonochromeAttributes) {
  Writer w;
  w.Frame(BlankScreen(7));
  ScreenState s = BlankScreen(7);
  Put(s, 0, 0, "U", 0x01);
  Put(s, 0, 1, "R", 0x70);
  Put(s, 0, 2, "H", 0x00);  // not shown
  Put(s, 0, 3, "B", 0x0F);
  EXPECT_EQ(w.Frame(s), "\x1B[1;1H\x1B[4mU\x1B[0m\x1B[7mR\x1B[0m \x1B[1mB");
}

TEST(ScreenWriter, EightColoursMakeTheBrightOnesBold) {
  Writer w(true, Palette::kColour8, 8);
  w.Frame(BlankScreen());
  ScreenState s = BlankScreen();
  Put(s, 0, 0, "Y", 0x0E);
  EXPECT_EQ(w.Frame(s), "\x1B[1;1H\x1B[1m\x1B[33mY");
}

TEST(ScreenWriter, WithoutUtf8BoxesUseLineDrawingAndTheRestAscii) {
  Writer w(false);
  w.Frame(BlankScreen());
  ScreenState s = BlankScreen();
  Put(s, 0, 0, "\xC9\xCD\xBB", 0x07);
  Put(s, 0, 3, "23\xF8\x18", 0x07);
  EXPECT_EQ(w.Frame(s), "\x1B[1;1H\x1B(0lqk\x1B(B23o^");

  // Every box and line character, B3h to DAh, as the line-drawing letter of its shape: the
  // double lines and the mixed corners and tees fall back on the single line's letter.
  constexpr std::string_view kLetters = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
  std::string codes;
  for (int code = 0xB3; code <= 0xDA; ++code) codes += static_cast<char>(code);
  ASSERT_EQ(codes.size(), kLetters.size());
  Put(s, 1, 0, codes, 0x07);
  EXPECT_EQ(w.Frame(s), "\x1B[2;1H\x1B(0" + std::string(kLetters));
}

TEST(ScreenWriter, NeverWritesTheLastCellWhereThatScrolls) {
  Writer w;
  w.caps.last_cell_scrolls = true;
  w.Frame(BlankScreen());
  ScreenState s = BlankScreen();
  Put(s, 24, 78, "AB", 0x07);
  EXPECT_EQ(w.Frame(s), "\x1B[25;79HA");
  w.writer.SetTerminalSize(30, 100);  // the last cell is elsewhere now
  EXPECT_NE(w.Frame(s).find("AB"), std::string::npos);
}

// The built-in description, for a terminal whose TERM is unset or unknown: in the C locale
// the boxes are drawn in the line-drawing set designated as G0, the set a VT100 and the PC's
// ANSI terminals both take; and the last cell, where writing scrolls such a terminal, is put
// in by inserting the cell before it.
TEST(ScreenWriter, BuiltInAnsiTerminalDrawsBoxesInG0AndNeverWritesTheLastCell) {
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "C locale");
    Writer w(pc::BuiltInTermCaps(utf8), Palette::kColour8);
    w.Frame(BlankScreen());
    ScreenState s = BlankScreen();
    Put(s, 0, 0, "\xDA\xC4\xBFx", 0x07);
    Put(s, 24, 78, "AB", 0x07);
    const std::string out = w.Frame(s);
    const std::string boxes = utf8 ? "\x1B[1;1H┌─┐x" : "\x1B[1;1H\x1B(0lqk\x1B(Bx";
    EXPECT_EQ(out.substr(0, boxes.size()), boxes);
    // B goes into the cell before the last, then A is inserted ahead of it, which pushes
    // it into the last cell: the terminal never writes there itself.
    const std::string last = "\x1B[25;79HB\x1B[25;79H\x1B[@A";
    EXPECT_NE(out.find(last), std::string::npos) << ::testing::PrintToString(out);
    EXPECT_EQ(out.find("\x1B[25;80H"), std::string::npos) << ::testing::PrintToString(out);
  }
}

TEST(ScreenWriter, SmallTerminalShowsTheNoticeOnceThenRepaintsWhenItGrows) {
  Writer w;
  w.Frame(BlankScreen());
  w.writer.SetTerminalSize(20, 60);
  EXPECT_FALSE(w.writer.Fits(BlankScreen()));
  std::string out;
  w.writer.Notice("too small", out);
  EXPECT_EQ(out, "\x1B[0m\x1B[2J\x1B[1;1H\x1B(Btoo small\x1B[?25l");
  out.clear();
  w.writer.Notice("too small", out);
  EXPECT_EQ(out, "");
  w.writer.SetTerminalSize(25, 80);
  ASSERT_TRUE(w.writer.Fits(BlankScreen()));
  out = w.Frame(BlankScreen());
  EXPECT_EQ(out.substr(0, 8), "\x1B[0m\x1B[2J");
  EXPECT_GT(out.size(), 2000u);
}

TEST(ScreenWriter, InvalidateRepaintsEverything) {
  Writer w;
  const std::string first = w.Frame(BlankScreen());
  w.writer.Invalidate();
  EXPECT_EQ(w.Frame(BlankScreen()), first);
}

// Splits the writer's output into the escape sequences it took from the capabilities and
// the text between them. Fails when an ESC starts anything else.
struct Split {
  std::string text;
  bool ok = true;
};

Split SplitOutput(const std::string& out, const TermCaps& caps) {
  std::vector<std::string> known = {
      caps.clear,   caps.sgr0,        caps.bold,        caps.blink,        caps.underline,
      caps.reverse, caps.cursor_hide, caps.cursor_show, caps.cursor_block, caps.cursor_underline,
      caps.line_on, caps.line_off};
  for (const std::string& s : caps.fg) known.push_back(s);
  for (const std::string& s : caps.bg) known.push_back(s);
  for (const std::string& s : caps.move) known.push_back(s);
  Split split;
  for (size_t at = 0; at < out.size();) {
    if (out[at] != '\x1B') {
      split.text += out[at++];
      continue;
    }
    size_t best = 0;
    for (const std::string& s : known) {
      if (!s.empty() && s.size() > best && out.compare(at, s.size(), s) == 0) best = s.size();
    }
    if (best == 0) {
      split.ok = false;
      return split;
    }
    at += best;
  }
  return split;
}

// Every code in every attribute: what is not a capability's sequence is the code page's
// printable text, and holds no control byte.
TEST(ScreenWriter, NoByteOfVideoMemoryIsEverAControlCharacter) {
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "utf-8" : "ascii");
    Writer w(utf8);
    w.Frame(BlankScreen());
    ScreenState s = BlankScreen();
    for (int i = 0; i < 2000; ++i) {
      s.cells[static_cast<size_t>(i)] = static_cast<uint16_t>((i * 7 % 256) << 8 | i % 256);
    }
    const std::string out = w.Frame(s);
    const Split split = SplitOutput(out, w.caps);
    ASSERT_TRUE(split.ok);
    std::string want;
    for (int i = 0; i < 2000; ++i) {
      const auto code = static_cast<uint8_t>(i % 256);
      if (utf8) {
        want += pc::cp437::ToUtf8(code);
      } else {
        const pc::cp437::Glyph& g = pc::cp437::kTable[code];
        want += g.line != 0 ? g.line : g.ascii;
      }
    }
    EXPECT_EQ(split.text, want);
    for (const char c : split.text) {
      const auto b = static_cast<unsigned char>(c);
      ASSERT_TRUE(b >= 0x20 && b != 0x7F) << int{b};
      if (!utf8) {
        ASSERT_LT(b, 0x80);
      }
    }
  }
}

}  // namespace
