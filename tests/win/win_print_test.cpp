// The print engine writing into a window on a fresh machine: slots, caret sequences, control
// characters, style bits, widths, clipping to the image and to the view.
#include <string>

#include "win_fixture.h"

namespace {

// Each test writes into a shown 5 by 30 window at row 2, column 3, so image cell r,c appears at
// screen cell 2 + r, 3 + c. The base SetUp has to run first, because it starts the window system
// that WinCreate needs.
class Print : public WinTest {
 protected:
  Window* w = nullptr;
  void SetUp() override {
    WinTest::SetUp();
    AttrSetPc(1, 0x1F);
    AttrSetPc(3, 0x4E);
    w = WinCreate(2, 3, 5, 30, 0);
    WinShow(w);
    WinSelect(w);
  }
  // Characters and attributes of image cells of the current window.
  static std::string Chars(int row, int col, int count) {
    // Reads the image of whichever window is current, so selecting another window changes what
    // this and AttrAt report. The low byte is the character, the high byte the attribute.
    std::string s;
    for (int i = 0; i < count; ++i)
      s += static_cast<char>(ImgReadCell(static_cast<int16_t>(row), static_cast<int16_t>(col + i)));
    return s;
  }
  static uint8_t AttrAt(int row, int col) {
    return static_cast<uint8_t>(ImgReadCell(static_cast<int16_t>(row), static_cast<int16_t>(col)) >>
                                8);
  }
  void ExpectCursor(int16_t row, int16_t col) const {
    int16_t r = 0;
    int16_t c = 0;
    WinGetCursor(&r, &c);
    EXPECT_EQ(r, row);
    EXPECT_EQ(c, col);
  }
};

TEST_F(Print, SlotLastsForTheCallAndTheCursorEndsAfterTheText) {
  WinPrintAt(1, 2, 3, "abc");
  EXPECT_EQ(Chars(1, 2, 3), "abc");
  EXPECT_EQ(AttrAt(1, 2), 0x4E);
  EXPECT_EQ(AttrAt(1, 4), 0x4E);
  EXPECT_EQ(AttrAt(1, 5), 0x07);
  EXPECT_EQ(AttrCurrent(), 0);
  ExpectCursor(1, 5);
  EXPECT_EQ(Text(3, 5, 3), "abc") << "and on the screen, from the window's corner";
  EXPECT_EQ(Attr(3, 5), 0x4E);
  // -1 keeps the cursor's row or column, and -2 prints in the current slot, here slot 0 again.
  WinPrintAt(-1, -1, -2, "x");
  EXPECT_EQ(Chars(1, 5, 1), "x");
  EXPECT_EQ(AttrAt(1, 5), 0x07);
  WinPrintAt(-1, 0, -2, "y");  // the cursor's row, column 0
  EXPECT_EQ(Chars(1, 0, 1), "y");
  WinPrintAt(0, 0, -1, "abc");
  WinPrintAt(0, 0, -1, "de");
  // The second print replaces only its own two cells; the c of the first remains.
  EXPECT_EQ(Chars(0, 0, 3), "dec");
  WinPrintAttr(0, 1, 2, 1);
  EXPECT_EQ(AttrAt(0, 0), 0x07);
  EXPECT_EQ(AttrAt(0, 1), 0x1F);
  EXPECT_EQ(AttrAt(0, 2), 0x1F);
  EXPECT_EQ(Chars(0, 0, 3), "dec") << "recolouring keeps the characters";
  // No cells still reach the writer, which places the cursor there.
  WinPrintAttr(4, 6, 0, 1);
  ExpectCursor(4, 6);
  EXPECT_EQ(AttrAt(4, 6), 0x07);
}

TEST_F(Print, FieldsArePaddedOrCutToTheirWidth) {
  WinPrintChar(0, 0, 12, -2, '#');
  WinPrintField(0, 0, 10, 1, "abc", {});
  // Three characters and seven blanks fill the ten cells in the slot's colour; the last two marks
  // lie outside the field.
  EXPECT_EQ(Chars(0, 0, 12), "abc       ##");
  EXPECT_EQ(AttrAt(0, 9), 0x1F);
  WinPrintField(1, 0, 2, 1, "abc", {});
  EXPECT_EQ(Chars(1, 0, 3), "ab ");
  WinPrintAt(2, 0, -2, "%d|%s|%5.1f", int16_t{5}, "s", 2.25);
  EXPECT_EQ(Chars(2, 0, 11), "5|s|See S  ")
      << "no floating-point function installed: the field width cuts";
  WinPrintAt(3, 0, -2, "%d", int16_t{5});
  EXPECT_EQ(Chars(3, 0, 2), "5 ");
}

TEST_F(Print, CaretSequencesToggleTheStyleForTheTextThatFollows) {
  WinPrintAt(0, 0, 0, "^bExit?^b  Y/N  ");
  EXPECT_EQ(Chars(0, 0, 13), "Exit?  Y/N   ");
  // The carets and their letters take no cells: five blinking characters, then seven plain ones,
  // which puts the cursor at column 12. The second ^b undoes the first, so no toggle is left.
  for (int c = 0; c < 12; ++c) EXPECT_EQ(AttrAt(0, c), c < 5 ? 0x87 : 0x07) << c;
  ExpectCursor(0, 12);
  EXPECT_EQ(AttrGetToggles(), 0);
  struct Case {
    const char* text;
    const char* shown;
    uint8_t last_attr;
  };
  // A doubled caret prints one, a caret at the end is dropped, and before an unknown letter only
  // the caret is dropped.
  const Case cases[] = {
      {"a^^b", "a^b", 0x07}, {"abc^", "abc", 0x07}, {"^xy", "xy", 0x07},
      {"a^rb", "ab", 0x70},  {"a^Hb", "ab", 0x0F},  {"a^Ub", "ab", 0x01},
  };
  const int16_t row = 1;
  for (const Case& c : cases) {
    // All cases share one row, so it is blanked first; the extra blank compared below then shows
    // that nothing was written past the text.
    WinPrintChar(row, 0, 10, 0, ' ');
    WinPrintAt(row, 0, 0, StrFmtRuntime{c.text});
    const std::string shown = c.shown;
    EXPECT_EQ(Chars(row, 0, static_cast<int>(shown.size()) + 1), shown + " ") << c.text;
    EXPECT_EQ(AttrAt(row, static_cast<int>(shown.size()) - 1), c.last_attr) << c.text;
    AttrPutToggles(0);  // an odd number of toggles stays in the slot
  }
}

TEST_F(Print, StyleBitsTurnFormattingCaretsAndControlsOff) {
  struct Case {
    int16_t style;
    const char* text;
    const char* shown;
  };
  // Each bit turns off one stage. Without AttrNoFmt the second text would become "507"; with
  // AttrRawCtl a tab or line feed is stored as a cell.
  const Case cases[] = {
      {AttrNoCaret, "a^bc", "a^bc"},
      {AttrNoFmt, "50%d", "50%d"},
      {AttrRawCtl, "a\tb", "a\tb"},
      {AttrRawCtl, "a\nb", "a\nb"},
  };
  int16_t row = 0;
  for (const Case& c : cases) {
    AttrSet(5, 7, 0, 1, c.style);
    WinPrintAt(row, 0, 5, StrFmtRuntime{c.text}, int16_t{7});
    EXPECT_EQ(Chars(row, 0, static_cast<int>(std::string(c.shown).size())), c.shown) << c.text;
    ++row;
  }
}

TEST_F(Print, ControlCharactersMoveTheCursorAndTabsFillToTheNextStop) {
  WinPrintChar(0, 0, 20, -2, '.');
  WinPrintAt(0, 3, -2, "\tx");
  EXPECT_EQ(Chars(0, 0, 10), "...     x.") << "a tab at column 3 writes five blanks";
  // Stops are every eight columns. At a stop already, the tab goes on to the next one and writes
  // eight blanks, to column 16.
  WinPrintAt(1, 8, -2, "\ty");
  EXPECT_EQ(Chars(1, 8, 9), "        y");
  // The backspace returns to the c, which d replaces; the carriage return lets e replace a.
  WinPrintAt(2, 0, -2, "abc\bd\re");
  EXPECT_EQ(Chars(2, 0, 4), "ebd ");
  WinPrintAt(0, 5, -2, "p\nq");
  EXPECT_EQ(Chars(1, 6, 1), "q") << "a line feed keeps the column";
  // Three backspaces move the cursor from column 9 to 6.
  WinPrintChar(3, 9, 3, -2, '\b');
  ExpectCursor(3, 6);
  WinPrintChar(3, 3, 1, -2, '\t');
  EXPECT_EQ(Chars(3, 3, 5), "     ");
  ExpectCursor(3, 8);
  WinPutn(0, '-');
  EXPECT_EQ(Chars(3, 8, 1), " ") << "no cells for a count of 0";
  WinPrintChar(2, 7, 0, -2, '-');
  ExpectCursor(2, 7);
  EXPECT_EQ(Chars(2, 7, 1), " ") << "and only the cursor moved";
  // Unlike a count of 0, a negative count does not even move the cursor to column 9.
  WinPrintChar(2, 9, -1, -2, '-');
  ExpectCursor(2, 7);
  WinPutcAt(3, 1, 'c');
  WinPutc('d');
  WinPutn(3, 'e');
  EXPECT_EQ(Chars(3, 0, 6), " cdeee");
  const size_t tones = host.tones().size();
  WinPrintAt(4, 0, -2, "\a");
  EXPECT_GT(host.tones().size(), tones) << "the bell beeps";
  EXPECT_EQ(Chars(4, 0, 1), " ");
}

TEST_F(Print, LineFeedOnTheLastRowScrollsOnlyTheWindow) {
  WinPrintAt(0, 0, -2, "top");
  WinPrintAt(1, 0, -2, "second");
  // The line feed after "last" scrolls the image up one row, losing "top", and keeps column 8 for
  // "next".
  WinPrintAt(4, 4, -2, "last\nnext");
  EXPECT_EQ(Chars(0, 0, 6), "second");
  EXPECT_EQ(Chars(3, 4, 4), "last");
  EXPECT_EQ(Chars(4, 8, 4), "next");
  EXPECT_EQ(Text(2, 3, 6), "second");
  EXPECT_EQ(Text(1, 3, 6), "      ") << "the row above the window is not touched";
}

TEST_F(Print, BoxesAreTextInTheCurrentWindow) {
  WinBox(0, 1, 3, 4);
  EXPECT_EQ(Chars(0, 1, 4), "\xDA\xC4\xC4\xBF");
  EXPECT_EQ(Chars(1, 1, 4), "\xB3  \xB3");
  EXPECT_EQ(Chars(2, 1, 4), "\xC0\xC4\xC4\xD9");
  // This box lands at 0,0. Its width of 1 is raised to 2 to hold both corners, and a height of 2
  // leaves no side rows, so only a, c, g and i are drawn.
  WinBoxWith(-1, -1, 2, 1, "abcdefghi");
  EXPECT_EQ(Chars(0, 0, 3), "ac\xC4");
  EXPECT_EQ(Chars(1, 0, 2), "gi");
}

TEST_F(Print, CellsAreClippedToTheImageAndTheView) {
  // The first two characters fall at columns -2 and -1 and are dropped; c lands in column 0.
  WinSetCursor(0, -2);
  WinWriteCells(CellCopyAttr, 5, "abcde", 0x07);
  EXPECT_EQ(Chars(0, 0, 4), "cde ");
  WinSetCursor(1, 27);
  WinWriteCells(CellCopyAttr, 5, "vwxyz", 0x07);
  EXPECT_EQ(Chars(1, 27, 3), "vwx") << "the image ends at column 29";
  WinSetCursor(5, 0);
  WinWriteCells(CellCopyAttr, 1, "!", 0x07);
  ExpectCursor(5, 0);
  // A view that starts at image column 4.
  Window* v = WinCreate(10, 10, 2, 20, 0);
  // Image column n now shows at screen column 10 + n - 4, for n from 4 to 13. The print below
  // stores all six characters, but a and b lie left of the view.
  v->width = 10;
  v->view_col = 4;
  WinShow(v);
  WinSelect(v);
  WinPrintAt(0, 2, -2, "abcdef");
  EXPECT_EQ(Chars(0, 2, 6), "abcdef");
  EXPECT_EQ(Text(10, 10, 5), "cdef ");
  EXPECT_EQ(Text(10, 9, 1), " ");
  WinPrintAt(0, 12, -2, "0123456789");
  EXPECT_EQ(Text(10, 18, 3), "01 ") << "cut at the view's right edge";
}

}  // namespace
