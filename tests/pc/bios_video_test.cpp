// Interrupt 10h as the machine's BIOS answers it, read back the way a DOS program would:
// registers, video memory and the BIOS data area.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "bios_data.h"
#include "bios_video.h"
#include "bus.h"
#include "machine_fixture.h"
#include "memory_map.h"
#include "screen_state.h"
#include "text_page.h"

namespace {

// Data is read from this segment directly as well as through int 10h, so a test sees what the BIOS
// stored and not only what it answers.
constexpr uint16_t kBda = pc::map::kBiosDataSeg;
constexpr uint16_t kText = pc::map::kColourTextSeg;

// Requests go through the interrupt with the function number in AH, while results are read from
// the BIOS data area, video memory or the host's view of the screen. SetCursor and Cursor
// therefore take different paths to the same data, and each checks the other.
class Int10Test : public MachineTest {
 protected:
  // Registers left out are zero, so a call that gives no bx addresses page 0 in the functions that
  // take their page in BH.
  bus::Regs Int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return Int(0x10, ax, bx, cx, dx);
  }
  // The page goes in BH, the row in DH and the column in DL: SetCursor(1, 10, 20) passes bx 0100h
  // and dx 0A14h.
  void SetCursor(int page, int row, int col) {
    Int10(0x0200, static_cast<uint16_t>(page << 8), 0, static_cast<uint16_t>(row << 8 | col));
  }
  // (row, col) of a page's cursor as the BIOS data area holds it.
  std::pair<int, int> Cursor(int page = 0) {
    const uint16_t w = bus::Peek16(kBda, static_cast<uint16_t>(pc::bda::kCursorPos + 2 * page));
    return {bus::Hi(w), bus::Lo(w)};
  }
  void Teletype(const std::string& text, int page = 0) {
    for (const char c : text) {
      // The cast through uint8_t keeps a character above 7Fh from being sign-extended, which would
      // overwrite the function number in AH.
      Int10(static_cast<uint16_t>(0x0E00 | static_cast<uint8_t>(c)),
            static_cast<uint16_t>(page << 8));
    }
  }
  // Every cell of the screen shows its row's digit, '0' + row % 10, in attribute 07.
  void FillRowsWithDigits() {
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < 80; ++col) {
        // A cell is a word with the attribute in the high byte and the character in the low one,
        // so row 12 is filled with 0732h, a '2' in attribute 07. Rows ten apart look the same.
        bus::Poke16(kText, static_cast<uint16_t>((row * 80 + col) * 2),
                    static_cast<uint16_t>(0x0700 | ('0' + row % 10)));
      }
    }
  }
  std::string Chars(int row, int col, int n) {
    return host.Row(row).substr(static_cast<size_t>(col), static_cast<size_t>(n));
  }
};

TEST_F(Int10Test, BootsInModeThreeOnAColourHost) {
  EXPECT_EQ(bus::Peek8(kBda, pc::bda::kVideoMode), 3);
  EXPECT_EQ(bus::Peek16(kBda, pc::bda::kColumns), 80);
  EXPECT_EQ(bus::Peek16(kBda, pc::bda::kCursorType), 0x0607);
  EXPECT_EQ(bus::Peek16(kBda, pc::bda::kCrtPort), 0x3D4);
  EXPECT_EQ(host.Cell(12, 40), 0x0720);
  const bus::FarPtr vector = machine.Vector(0x10);
  EXPECT_EQ(vector.seg, pc::map::kRomSeg);
}

TEST(Int10Mono, BootsInModeSevenOnAMonochromeHost) {
  // A host made with false comes up in mode 7, so this test builds its own pair instead of using
  // the fixture. The machine is declared after the host it refers to and so is destroyed first.
  pc::HeadlessHost host(false);
  pc::Machine machine(host);
  EXPECT_EQ(bus::Peek8(kBda, pc::bda::kVideoMode), 7);
  EXPECT_EQ(bus::Peek16(kBda, pc::bda::kCursorType), 0x0C0D);
  EXPECT_EQ(bus::Peek16(kBda, pc::bda::kCrtPort), 0x3B4);
  EXPECT_EQ(bus::Peek16(pc::map::kMonoTextSeg, 0), 0x0720);
}

TEST_F(Int10Test, SetModeRecordsTheModeAndClearsItsMemory) {
  struct Case {
    uint8_t mode;
    uint16_t columns, page_bytes, cursor_type, seg, cleared;
  } const cases[] = {
      {0, 40, 0x0800, 0x0607, kText, 0x0720},
      {1, 40, 0x0800, 0x0607, kText, 0x0720},
      {2, 80, 0x1000, 0x0607, kText, 0x0720},
      {3, 80, 0x1000, 0x0607, kText, 0x0720},
      {4, 40, 0x4000, 0x0607, kText, 0x0000},
      {5, 40, 0x4000, 0x0607, kText, 0x0000},
      {6, 80, 0x4000, 0x0607, kText, 0x0000},
      {7, 80, 0x1000, 0x0C0D, pc::map::kMonoTextSeg, 0x0720},
  };
  for (const Case& c : cases) {
    // The cursor of page 1, the shown page and two cells are disturbed before each mode set, so
    // that the values checked afterwards come from the call and are not left from the start.
    SetCursor(1, 5, 6);
    Int10(0x0501);
    bus::Poke16(c.seg, 0x0000, 0x1E41);
    // In the 40-column modes a page is 0800h bytes, so this cell lies on page 1 and the clearing
    // has to reach beyond page 0.
    bus::Poke16(c.seg, 0x0FFE, 0x1E41);  // last cell of the first 4 KB
    Int10(c.mode);
    EXPECT_EQ(bus::Peek8(kBda, pc::bda::kVideoMode), c.mode);
    EXPECT_EQ(bus::Peek16(kBda, pc::bda::kColumns), c.columns) << int{c.mode};
    EXPECT_EQ(bus::Peek16(kBda, pc::bda::kPageSize), c.page_bytes) << int{c.mode};
    EXPECT_EQ(bus::Peek16(kBda, pc::bda::kCursorType), c.cursor_type) << int{c.mode};
    EXPECT_EQ(bus::Peek16(kBda, pc::bda::kPageStart), 0);
    EXPECT_EQ(bus::Peek8(kBda, pc::bda::kActivePage), 0);
    EXPECT_EQ(bus::Peek8(kBda, pc::bda::kRows), 24);
    EXPECT_EQ(Cursor(1), std::make_pair(0, 0));
    EXPECT_EQ(bus::Peek16(c.seg, 0x0000), c.cleared) << int{c.mode};
    EXPECT_EQ(bus::Peek16(c.seg, 0x0FFE), c.cleared) << int{c.mode};
    const bus::Regs state = Int10(0x0F00);
    // AH holds the columns and AL the mode: mode 3 gives 80 << 8 | 3 = 5003h.
    EXPECT_EQ(state.ax, c.columns << 8 | c.mode);
  }
}

TEST_F(Int10Test, SetModeIgnoresModesItDoesNotKnow) {
  bus::Poke16(kText, 0, 0x1E41);
  // An unknown mode must leave both the recorded mode and the picture, hence the marked cell
  // written before the call.
  Int10(0x0013);
  EXPECT_EQ(bus::Peek8(kBda, pc::bda::kVideoMode), 3);
  EXPECT_EQ(host.Cell(0, 0), 0x1E41);
}

TEST_F(Int10Test, EachPageKeepsItsOwnCursorAndTheCursorType) {
  SetCursor(0, 3, 4);
  SetCursor(1, 10, 20);
  SetCursor(3, 24, 79);
  // The cursor type is set once, without regard to a page, and must come back in CX for each of
  // the four pages read below.
  Int10(0x0100, 0, 0x2000);
  // Page 2 is never given a cursor, so its 0, 0 shows that setting its neighbours did not spill
  // into its word.
  for (const auto& [page, row, col] : {std::tuple{0, 3, 4}, {1, 10, 20}, {2, 0, 0}, {3, 24, 79}}) {
    const bus::Regs r = Int10(0x0300, static_cast<uint16_t>(page << 8));
    EXPECT_EQ(r.dx, row << 8 | col) << page;
    EXPECT_EQ(r.cx, 0x2000);
    EXPECT_EQ(Cursor(page), std::make_pair(row, col));
  }
}

TEST_F(Int10Test, SelectPageMovesTheDisplayedPageWithinTheMode) {
  Int10(0x0502);
  EXPECT_EQ(bus::Peek8(kBda, pc::bda::kActivePage), 2);
  EXPECT_EQ(bus::Peek16(kBda, pc::bda::kPageStart), 0x2000);
  EXPECT_EQ(Int10(0x0F00).bx >> 8, 2);
  // A page outside the mode is refused and not wrapped or cut to the last one, so page 2 stays
  // shown.
  Int10(0x0504);  // mode 3 has four pages
  EXPECT_EQ(bus::Peek8(kBda, pc::bda::kActivePage), 2);

  // Writes go to the page asked for, a page size apart.
  SetCursor(2, 1, 1);
  Int10(0x0941, 0x021E, 1);
  // Page 2 starts at 2 * 1000h, and row 1, column 1 is cell 81, so the word is at 2000h + 162 =
  // 20A2h. The same cell of page 0 must stay blank.
  EXPECT_EQ(bus::Peek16(kText, 0x2000 + (80 + 1) * 2), 0x1E41);
  EXPECT_EQ(bus::Peek16(kText, (80 + 1) * 2), 0x0720);
}

// The screen is read where the adapter shows it: on the page the BIOS selected, as many
// columns to a row as the mode has. The headless host, the terminal's screen state and the
// bytes a frame is compared by all read it so.
TEST_F(Int10Test, EveryReaderSeesTheShownPageInTheModesColumns) {
  struct Case {
    uint8_t mode, page;
    int cols;
  } const cases[] = {{3, 0, 80}, {3, 2, 80}, {1, 0, 40}, {1, 7, 40}, {0, 3, 40}};
  for (const Case& c : cases) {
    const std::string where = "mode " + std::to_string(c.mode) + " page " + std::to_string(c.page);
    Int10(c.mode);
    Int10(static_cast<uint16_t>(0x0500 | c.page));
    // The decoy text stands where "AB" will go on the shown page, so a reader that looks at page 0
    // by mistake finds "xy". With page 0 shown there is no other page to tell apart, and the step
    // is skipped.
    if (c.page != 0) {
      SetCursor(0, 3, 0);
      Teletype("xy", 0);  // on a page not shown
    }
    SetCursor(c.page, 3, 0);
    Teletype("AB", c.page);
    SetCursor(c.page, 24, c.cols - 1);
    // Function 0Ah fills the last cell without moving the cursor. Teletype output there would
    // scroll the screen and carry "AB" up a row.
    Int10(0x0A5A, static_cast<uint16_t>(c.page << 8), 1);  // the last cell, cursor left there

    EXPECT_EQ(Chars(3, 0, 3), "AB ") << where;
    EXPECT_EQ(host.Cell(24, c.cols - 1), 0x075A) << where;
    if (c.cols < 80) {
      // Past the last column of a 40-column mode a cell reads as 0, not as the start of the next
      // row.
      EXPECT_EQ(host.Cell(3, c.cols), 0) << where;
    }
    pc::ScreenState screen;
    pc::ReadScreen(bus::Memory(), screen);
    EXPECT_EQ(screen.cols, c.cols) << where;
    for (int row = 0; row < pc::kScreenRows; ++row) {
      for (int col = 0; col < pc::kScreenMaxCols; ++col) {
        ASSERT_EQ(screen.cell(row, col), host.Cell(row, col)) << where << " " << row << "," << col;
      }
    }
    const pc::MemoryRange bytes = pc::ShownPage(bus::Memory()).Bytes();
    // The page size follows the columns: page 7 of mode 1 starts at 7 * 800h = 3800h, and its 25
    // rows of 40 cells take 2000 bytes.
    const uint32_t first =
        bus::Linear(kText, static_cast<uint16_t>(c.page * (c.cols == 40 ? 0x800 : 0x1000)));
    EXPECT_EQ(bytes.at, first) << where;
    EXPECT_EQ(bytes.size, static_cast<uint32_t>(pc::kScreenRows * c.cols * 2)) << where;
  }
}

TEST_F(Int10Test, VideoStateLeavesBlAndCxAlone) {
  bus::Regs r;
  r.ax = 0x0F00;
  r.bx = 0x0055;
  r.cx = 0x1234;
  bus::Interrupt(0x10, r);
  EXPECT_EQ(r.ax, 0x5003);
  // BH is replaced by the shown page, here 0, while the 55h in BL has to survive.
  EXPECT_EQ(r.bx, 0x0055);
  EXPECT_EQ(r.cx, 0x1234);
}

TEST_F(Int10Test, ScrollMovesTheWindowAndBlanksInBh) {
  // The window is rows 2-6, columns 3-12; each row shows its digit.
  struct Case {
    // A count of 0 blanks the whole window, and so does a count of its height, 5, or more.
    // Function 07h with 3 lines moves rows 2 and 3 down to rows 5 and 6, giving "   23".
    uint8_t function, lines;
    const char* rows;  // rows 2 to 6 of the window afterwards, blank as ' '
  } const cases[] = {
      {0x06, 1, "3456 "}, {0x06, 2, "456  "}, {0x06, 4, "6    "}, {0x06, 5, "     "},
      {0x06, 6, "     "}, {0x06, 0, "     "}, {0x07, 1, " 2345"}, {0x07, 3, "   23"},
      {0x07, 0, "     "}, {0x07, 9, "     "},
  };
  for (const Case& c : cases) {
    FillRowsWithDigits();
    // BH 1Eh is the attribute of the blank rows, CX 0203h the top left corner (row 2, column 3)
    // and DX 060Ch the bottom right (row 6, column 12), both inside the window.
    Int10(static_cast<uint16_t>(c.function << 8 | c.lines), 0x1E00, 0x0203, 0x060C);
    for (int row = 2; row <= 6; ++row) {
      const char want = c.rows[row - 2];
      const uint16_t cell = want == ' ' ? 0x1E20 : static_cast<uint16_t>(0x0700 | want);
      for (int col = 3; col <= 12; ++col) {
        ASSERT_EQ(host.Cell(row, col), cell)
            << int{c.function} << " " << int{c.lines} << " row " << row << " col " << col;
      }
      // The columns and rows just outside the window must keep their digits, which catches a
      // window one cell too wide or too high.
      EXPECT_EQ(host.Cell(row, 2), 0x0700 | ('0' + row));
      EXPECT_EQ(host.Cell(row, 13), 0x0700 | ('0' + row));
    }
    EXPECT_EQ(Chars(1, 0, 80), std::string(80, '1'));
    EXPECT_EQ(Chars(7, 0, 80), std::string(80, '7'));
  }
}

TEST_F(Int10Test, ScrollCutsTheWindowToTheScreen) {
  FillRowsWithDigits();
  // The corner FFFFh asks for row 255, column 255, and is cut to row 24, column 79. Offset 4000,
  // the first cell after the 25 rows, keeps attribute 07 to show that the blanking stopped there.
  Int10(0x0600, 0x7000, 0x0000, 0xFFFF);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(Chars(row, 0, 80), std::string(80, ' '));
  EXPECT_EQ(host.Cell(24, 79), 0x7020);
  EXPECT_EQ(bus::Peek16(kText, 25 * 80 * 2), 0x0720);  // nothing below the screen

  FillRowsWithDigits();
  Int10(0x0601, 0x7000, 0x0605, 0x0203);  // bottom above top: nothing
  EXPECT_EQ(Chars(6, 0, 10), "6666666666");
}

TEST_F(Int10Test, WriteAtCursorRepeatsWithoutMovingTheCursor) {
  SetCursor(0, 4, 10);
  Int10(0x0941, 0x001E, 3);
  EXPECT_EQ(host.Cell(4, 10), 0x1E41);
  EXPECT_EQ(host.Cell(4, 12), 0x1E41);
  EXPECT_EQ(host.Cell(4, 13), 0x0720);
  EXPECT_EQ(Cursor(), std::make_pair(4, 10));

  // The cursor has not moved, so this run starts at column 10 again. BL 4Fh is ignored, and with a
  // count of 2 column 12 keeps its 'A'.
  Int10(0x0A5A, 0x004F, 2);  // characters only: the attributes stay
  EXPECT_EQ(host.Cell(4, 10), 0x1E5A);
  EXPECT_EQ(host.Cell(4, 11), 0x1E5A);
  EXPECT_EQ(host.Cell(4, 12), 0x1E41);
  EXPECT_EQ(Int10(0x0800).ax, 0x1E5A);

  SetCursor(0, 4, 78);  // a run goes on past the end of the row
  // Four cells from column 78 fill columns 78 and 79 of row 4, then columns 0 and 1 of row 5.
  Int10(0x0942, 0x0070, 4);
  EXPECT_EQ(host.Cell(4, 79), 0x7042);
  EXPECT_EQ(host.Cell(5, 1), 0x7042);
  EXPECT_EQ(host.Cell(5, 2), 0x0720);
}

TEST_F(Int10Test, TeletypeActsOnControlsAndKeepsAttributes) {
  // Only this cell gets attribute 1Eh, so 'a' must appear as 1E61h and 'b' beside it as 0762h:
  // teletype takes the attribute already in each cell.
  bus::Poke16(kText, (2 * 80 + 0) * 2, 0x1E20);
  SetCursor(0, 2, 0);
  Teletype("\bab");  // backspace at column 0 does nothing
  EXPECT_EQ(host.Cell(2, 0), 0x1E61);
  EXPECT_EQ(host.Cell(2, 1), 0x0762);
  EXPECT_EQ(Cursor(), std::make_pair(2, 2));
  Teletype("\b");  // back over the b, which stays
  EXPECT_EQ(Cursor(), std::make_pair(2, 1));
  EXPECT_EQ(host.Cell(2, 1), 0x0762);
  Teletype("\n");  // line feed keeps the column
  EXPECT_EQ(Cursor(), std::make_pair(3, 1));
  Teletype("\r");
  EXPECT_EQ(Cursor(), std::make_pair(3, 0));
}

TEST_F(Int10Test, TeletypeWrapsAtTheEndOfARow) {
  SetCursor(0, 5, 78);
  Teletype("xyz");
  EXPECT_EQ(Chars(5, 78, 2), "xy");
  EXPECT_EQ(Chars(6, 0, 1), "z");
  EXPECT_EQ(Cursor(), std::make_pair(6, 1));
}

TEST_F(Int10Test, TeletypeScrollsAtTheBottomInTheAttributeAtTheCursor) {
  FillRowsWithDigits();
  for (int col = 0; col < 80; ++col) {
    bus::Poke16(kText, static_cast<uint16_t>((24 * 80 + col) * 2), 0x1E34);
  }
  SetCursor(0, 24, 79);
  // Writing in the last cell moves the cursor past the screen, which scrolls up a row: the digits
  // of row 1 reach row 0, and 'q' ends in row 23. The new bottom row is blank in 1Eh, the
  // attribute given to the old one above.
  Teletype("q");
  EXPECT_EQ(Chars(0, 0, 3), "111");
  EXPECT_EQ(Chars(23, 77, 3), "44q");
  EXPECT_EQ(host.Cell(23, 0), 0x1E34);
  EXPECT_EQ(Chars(24, 0, 80), std::string(80, ' '));
  EXPECT_EQ(host.Cell(24, 40), 0x1E20);
  EXPECT_EQ(Cursor(), std::make_pair(24, 0));

  Teletype("\n");  // a line feed on the bottom row scrolls too
  EXPECT_EQ(Chars(22, 79, 1), "q");
  EXPECT_EQ(Cursor(), std::make_pair(24, 0));
}

TEST_F(Int10Test, TeletypeWritesToThePageInBh) {
  SetCursor(1, 0, 0);
  SetCursor(0, 7, 7);
  Teletype("ok", 1);
  EXPECT_EQ(bus::Peek16(kText, 0x1000), 0x076F);
  EXPECT_EQ(bus::Peek16(kText, 0x1002), 0x076B);
  EXPECT_EQ(host.Cell(0, 0), 0x0720);
  EXPECT_EQ(Cursor(1), std::make_pair(0, 2));
  EXPECT_EQ(Cursor(0), std::make_pair(7, 7));
}

TEST_F(Int10Test, TeletypeBellSoundsTheSpeakerAndWritesNothing) {
  SetCursor(0, 3, 3);
  Teletype("\a");
  // The bell leaves two entries, the tone and then a frequency of 0. The size is asserted so that
  // the indexing below stays in range.
  ASSERT_EQ(host.tones().size(), 2u);
  EXPECT_NEAR(host.tones()[0].frequency_hz, 896.4, 0.1);
  EXPECT_EQ(host.tones()[1].frequency_hz, 0);
  EXPECT_EQ(Cursor(), std::make_pair(3, 3));
  EXPECT_EQ(host.Cell(3, 3), 0x0720);
}

TEST_F(Int10Test, WriteStringInItsFourModes) {
  // Bit 0 of the mode leaves the cursor after the string, and bit 1 says that each character is
  // followed by its attribute. The count is of characters, so modes 2 and 3 pass 3 for six bytes.
  struct Case {
    uint8_t mode;
    std::string bytes;
    uint16_t count;
    uint16_t cells[3];  // at row 4, columns 10 to 12
    std::pair<int, int> cursor;
  } const cases[] = {
      {0, "Hi!", 3, {0x1E48, 0x1E69, 0x1E21}, {20, 5}},
      {1, "Hi!", 3, {0x1E48, 0x1E69, 0x1E21}, {4, 13}},
      {2, "H\x4Fi\x2F!\x70", 3, {0x4F48, 0x2F69, 0x7021}, {20, 5}},
      {3, "H\x4Fi\x2F!\x70", 3, {0x4F48, 0x2F69, 0x7021}, {4, 13}},
      {1, "Hi\r\n!", 5, {0x1E48, 0x1E69, 0x0720}, {5, 1}},  // controls act as in teletype
      {4, "Hi!", 3, {0x0720, 0x0720, 0x0720}, {20, 5}},     // no such mode
  };
  const uint16_t seg = machine.program().data_seg;
  for (const Case& c : cases) {
    // Setting the mode again blanks the screen, so cells written by one case cannot satisfy the
    // next.
    Int10(0x0003);
    SetCursor(0, 20, 5);
    for (size_t i = 0; i < c.bytes.size(); ++i) {
      bus::Poke8(seg, static_cast<uint16_t>(0x200 + i), static_cast<uint8_t>(c.bytes[i]));
    }
    bus::Regs r;
    r.ax = static_cast<uint16_t>(0x1300 | c.mode);
    r.bx = 0x001E;
    r.cx = c.count;
    r.dx = 0x040A;
    r.es = seg;
    r.bp = 0x200;
    bus::Interrupt(0x10, r);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(host.Cell(4, 10 + i), c.cells[i]) << int{c.mode};
    EXPECT_EQ(Cursor(), c.cursor) << int{c.mode};
    if (c.count == 5) {
      // The carriage return and line feed lead to row 5, column 0, where '!' is written, and the
      // cursor ends one column on. Both controls are part of the count of 5.
      EXPECT_EQ(host.Cell(5, 0), 0x1E21);
    }
  }
}

TEST_F(Int10Test, LightPenIsNeverTriggered) {
  const bus::Regs r = Int10(0x04FF, 0x1111, 0x2222, 0x3333);
  EXPECT_EQ(r.ax, 0x00FF);
  EXPECT_EQ(r.bx, 0x1111);
  EXPECT_EQ(r.cx, 0x2222);
  EXPECT_EQ(r.dx, 0x3333);
}

TEST_F(Int10Test, PaletteIsRecorded) {
  Int10(0x0B00, 0x0005);
  EXPECT_EQ(bus::Peek8(kBda, pc::bda::kPalette), 0x25);
  // BH 1 changes only bit 20h and keeps the colour 5 in the low bits: BL 0 gives 05h, and BL 1
  // gives 25h again.
  Int10(0x0B00, 0x0100);
  EXPECT_EQ(bus::Peek8(kBda, pc::bda::kPalette), 0x05);
  Int10(0x0B00, 0x0101);
  EXPECT_EQ(bus::Peek8(kBda, pc::bda::kPalette), 0x25);
}

TEST_F(Int10Test, PixelsLieInInterlacedBanks) {
  // Odd lines lie 2000h above even ones, 80 bytes to a line, with the leftmost pixel in the high
  // bits. Mode 4 at 5, 3: 2000h + 1 * 80 + 5 / 4 = 2051h, and colour 2 in the second pair of bits
  // is 20h. Mode 6 holds eight pixels to a byte, so x = 9 is bit 40h of byte 1.
  struct Case {
    uint8_t mode;
    uint16_t x, y;
    uint8_t colour;
    uint16_t offset;
    uint8_t byte;
  } const cases[] = {
      {4, 0, 0, 3, 0x0000, 0xC0}, {4, 5, 3, 2, 0x2051, 0x20},   {5, 319, 199, 1, 0x3F3F, 0x01},
      {6, 9, 0, 1, 0x0001, 0x40}, {6, 639, 1, 1, 0x204F, 0x01},
  };
  for (const Case& c : cases) {
    Int10(c.mode);
    Int10(static_cast<uint16_t>(0x0C00 | c.colour), 0, c.x, c.y);
    EXPECT_EQ(bus::Peek8(kText, c.offset), c.byte) << int{c.mode} << " " << c.x << "," << c.y;
    EXPECT_EQ(Int10(0x0D00, 0, c.x, c.y).ax & 0xFF, c.colour);
    Int10(static_cast<uint16_t>(0x0C80 | c.colour), 0, c.x, c.y);  // XOR takes it away
    EXPECT_EQ(bus::Peek8(kText, c.offset), 0);
  }
  Int10(0x0004);
  Int10(0x0C03, 0, 320, 0);  // off the picture
  Int10(0x0C03, 0, 0, 200);
  for (uint16_t off = 0; off < 0x4000; ++off) ASSERT_EQ(bus::Peek8(kText, off), 0) << off;
  Int10(0x0003);
  Int10(0x0C03, 0, 0, 0);  // a text mode has no pixels
  EXPECT_EQ(host.Cell(0, 0), 0x0720);
}

TEST_F(Int10Test, ScrollInGraphicsModesMovesCharacterRowsOfPixels) {
  Int10(0x0006);
  Int10(0x0C01, 0, 0, 8);   // character row 1, scan line 0
  Int10(0x0C01, 0, 0, 15);  // character row 1, scan line 7
  Int10(0x0601, 0, 0x0000, 0x184F);
  EXPECT_EQ(Int10(0x0D00, 0, 0, 0).ax & 1, 1);
  EXPECT_EQ(Int10(0x0D00, 0, 0, 7).ax & 1, 1);
  EXPECT_EQ(Int10(0x0D00, 0, 0, 8).ax & 1, 0);
}

TEST_F(Int10Test, OtherFunctionsLeaveTheRegistersAlone) {
  const uint8_t functions[] = {0x10, 0x11, 0x12, 0x14, 0x1A, 0x4F, 0xFF};
  for (const uint8_t ah : functions) {
    bus::Regs r;
    r.ax = static_cast<uint16_t>(ah << 8 | 0x34);
    r.bx = 0x5678;
    r.cx = 0x9ABC;
    r.dx = 0xDEF0;
    r.es = 0x1357;
    r.bp = 0x2468;
    const bus::Regs before = r;
    bus::Interrupt(0x10, r);
    // The whole structure is compared, so a change in a register not set above, such as the flags,
    // fails too.
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << int{ah};
  }
}

TEST(StatusPort, FollowsASixtyHertzFrame) {
  struct Case {
    uint64_t ns;
    uint8_t status;
  } const cases[] = {
      {0, 0x00},                            // line 0, picture
      {50'000, 0x01},                       // line 0, horizontal blanking
      {13'000'000, 0x01},                   // line 204: below the picture
      {14'260'000, 0x09},                   // line 224: vertical sync
      {15'250'000, 0x09},                   // line 239
      {15'280'000, 0x01},                   // line 240
      {1'000'000'000 / 60 + 10'000, 0x00},  // the next frame
  };
  for (const Case& c : cases) EXPECT_EQ(pc::ColourStatusAt(c.ns), c.status) << c.ns;
}

TEST_F(Int10Test, StatusPortShowsSixtyRetracesASecondOfTheHostsClock) {
  // The headless host's monotonic clock moves 100 us at every reading.
  int starts = 0;
  bool before = false;
  // 10'000 readings of 100 us make one second. A retrace of 16 lines lasts about 1 ms, some ten
  // readings, so none slips between two of them.
  for (int i = 0; i < 10'000; ++i) {
    const uint8_t status = machine.In(pc::kColourStatusPort);
    const bool retrace = (status & pc::kStatusVRetrace) != 0;
    if (retrace) {
      EXPECT_NE(status & pc::kStatusNoDisplay, 0);
    }
    // Only the change from no retrace to retrace counts. The second may begin or end at any point
    // of a frame, hence the margin of one either way.
    if (retrace && !before) ++starts;
    before = retrace;
  }
  EXPECT_GE(starts, 59);
  EXPECT_LE(starts, 61);
  EXPECT_EQ(machine.In(pc::kMonoStatusPort) & pc::kStatusVRetrace, 0);
}

// A page that starts near the end of the adapter's memory goes on at its beginning, as the
// adapter's address lines wrap; the screen state reads the row that wraps, and those whole
// before and after it, as the cells one by one.
TEST_F(Int10Test, APageRunningPastTheAdaptersMemoryGoesOnAtItsStart) {
  Int10(3);
  for (uint16_t off = 0; off < 0x4000; off += 2) {
    // Printable characters from 33 to 126 repeat every 94 cells, which is not a multiple of the
    // row length, so a row read from its neighbour's place does not match.
    bus::Poke16(kText, off, static_cast<uint16_t>(0x0700 | (off / 2 % 94 + 33)));
  }
  // The start is written straight into the data area because it is not a multiple of the page
  // size, and so no page number would give it.
  bus::Poke16(kBda, pc::bda::kPageStart, 0x3F00);  // 128 cells before the end: row 1, column 48
  pc::ScreenState screen;
  pc::ReadScreen(bus::Memory(), screen);
  for (int row = 0; row < pc::kScreenRows; ++row) {
    for (int col = 0; col < pc::kScreenMaxCols; ++col) {
      ASSERT_EQ(screen.cell(row, col), host.Cell(row, col)) << row << "," << col;
    }
  }
  EXPECT_EQ(screen.cell(0, 0), bus::Peek16(kText, 0x3F00));
  EXPECT_EQ(screen.cell(1, 47), bus::Peek16(kText, 0x3FFE));
  EXPECT_EQ(screen.cell(1, 48), bus::Peek16(kText, 0));
  // The last cell is number 1999 of the page. The first 128 lie before the wrap, so it is cell
  // 1871 from the start of the memory.
  EXPECT_EQ(screen.cell(24, 79), bus::Peek16(kText, (25 * 80 - 128 - 1) * 2));
}

}  // namespace
