// The library's video layer on a fresh machine: the BIOS calls seen at interrupt 10h, the
// state VidInit reads, and the cell writer and raw cursor that bypass a hook on 10h.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "attr.h"
#include "attr_state.h"
#include "bios_data.h"
#include "bus.h"
#include "machine_fixture.h"
#include "memory_map.h"
#include "sy_dos.h"
#include "sy_state.h"
#include "vid.h"

namespace {

// Checks the video layer by comparing what it reports with three outside witnesses: the BIOS data
// area, the cells in screen memory and the interrupt 10h calls that a hook copies into `calls`. A
// hook's return value decides what happens next: 1 passes the call on to the handler before it, 0
// ends it there. Where the hook is installed matters, because VidInit saves whatever vector it
// finds, and the cell writer and raw cursor use that saved one. The settings outlive a machine, so
// the fixtures reset them after each test.
constexpr uint16_t kBda = pc::map::kBiosDataSeg;

// Interrupt 10h calls seen by a test's hook, as the caller issued them.
std::vector<RegBlock> calls;

uint16_t RecordAndPass(RegBlock* regs) {
  // Copied before the call goes on, so the record holds the registers as they were passed in, not
  // the BIOS's answer.
  calls.push_back(*regs);
  return 1;
}

// Nothing gets past this hook to the BIOS, so a change in the BIOS's state must have come by
// another way.
uint16_t RecordAndSwallow(RegBlock* regs) {
  calls.push_back(*regs);
  return 0;
}

// A window system's answer to function 0Fh: its window is 6 rows by 25 columns.
uint16_t SmallWindow(RegBlock* regs) {
  calls.push_back(*regs);
  // Other functions still reach the BIOS, so cursor moves and scrolls really happen.
  if (bus::Hi(regs->ax) != 0x0F) return 1;
  // Columns go in the high byte and the mode in the low byte, as the BIOS answers function 0Fh;
  // the rows travel in CX.
  regs->ax = bus::Word(25, 3);
  regs->cx = 6;
  return 0;
}

// The video layer's settings and the attributes as a fresh program finds them, put back
// after each test that may have changed them.
void VidResetLayer() {
  SyResetState();
  AttrResetState();
}

class VidTest : public MachineTest {
 protected:
  void SetUp() override { calls.clear(); }
  void TearDown() override { VidResetLayer(); }

  // Issues the interrupt straight from the test, past the library, to bring the BIOS into a state
  // before the library looks at it.
  bus::Regs Int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return Int(0x10, ax, bx, cx, dx);
  }
  // The BIOS keeps one cursor word for each page, with the row in the high byte and the column in
  // the low byte. The pair gives the row first.
  std::pair<int, int> BiosCursor(int page = 0) {
    const uint16_t w = bus::Peek16(kBda, static_cast<uint16_t>(pc::bda::kCursorPos + 2 * page));
    return {bus::Hi(w), bus::Lo(w)};
  }
  // Cell n of the text screen counted from (0, 0), whatever the row length.
  uint16_t Linear(int n, uint16_t seg = VidColourSeg) {
    return bus::Peek16(seg, static_cast<uint16_t>(n * 2));
  }
};

TEST_F(VidTest, InitReadsTheAdapterAndSavesTheVectorBeforeAnyHook) {
  // Function 01h sets the cursor's scan lines and 05h the page. Both come before VidInit, which
  // has to read them rather than assume defaults.
  Int10(0x0100, 0, 0x0D0E);
  Int10(0x0502);
  VidInit();
  EXPECT_EQ(VidRecordedMode(), 3);
  EXPECT_EQ(VidRecordedPage(), 2);
  EXPECT_EQ(VidRecordedCursorType(), 0x0D0E);
  EXPECT_EQ(VidSegment(), VidColourSeg);
  EXPECT_EQ(VidScreenCols(), 80);
  EXPECT_EQ(VidScreenRows(), 25);
  const bus::FarPtr bios = machine.Vector(0x10);
  EXPECT_EQ(VidBiosVectorSeg(), bios.seg);
  EXPECT_EQ(VidBiosVectorOff(), bios.off);

  // The live vector now leads to the hook, but the saved one must still lead to the BIOS, or the
  // raw calls would run into the hook.
  SyIsrHook(0x10, RecordAndPass);
  EXPECT_NE(machine.Vector(0x10), bios);
  EXPECT_EQ(VidBiosVectorSeg(), bios.seg);
  EXPECT_EQ(VidBiosVectorOff(), bios.off);

  VidSetBiosVector(0x1234, 0x5678);
  EXPECT_EQ(VidBiosVectorSeg(), 0x1234);
  EXPECT_EQ(VidBiosVectorOff(), 0x5678);
}

TEST_F(VidTest, InitInAGraphicsModeForcesOutputThroughTheBios) {
  Int10(0x0004);
  VidInit();
  EXPECT_EQ(VidRecordedMode(), 4);
  EXPECT_EQ(VidScreenCols(), 40);
  // In graphics modes screen memory holds pixels, not character and attribute words, so cells
  // cannot be stored there directly.
  EXPECT_EQ(VidGetOutputMethod(), VidViaBios);
}

// Builds a machine of its own, because the kind of adapter is fixed when the host is made. The
// host is declared before the machine, which refers to it, so it is constructed first and
// destroyed last.
class VidMono : public ::testing::Test {
 protected:
  void TearDown() override { VidResetLayer(); }
  pc::HeadlessHost host{false};
  pc::Machine machine{host};
};

TEST_F(VidMono, InitOnAMonochromeAdapterUsesItsSegment) {
  VidInit();
  EXPECT_EQ(VidRecordedMode(), 7);
  EXPECT_EQ(VidRecordedCursorType(), 0x0C0D);
  EXPECT_EQ(VidSegment(), VidMonoSeg);
  EXPECT_EQ(VidScreenCols(), 80);
}

TEST_F(VidTest, ModeInfoSetsSegmentColumnsAndForcesTheBiosForGraphics) {
  // Modes outside 0 to 7, here -1 and 0x13, count as 80 columns on the colour segment with output
  // through the BIOS.
  struct Case {
    int16_t mode;
    uint16_t seg;
    int16_t cols;
    int16_t method;  // starting from 0
  } const cases[] = {
      {0, VidColourSeg, 40, 0},    {1, VidColourSeg, 40, 0}, {2, VidColourSeg, 80, 0},
      {3, VidColourSeg, 80, 0},    {4, VidColourSeg, 40, 1}, {5, VidColourSeg, 40, 1},
      {6, VidColourSeg, 80, 1},    {7, VidMonoSeg, 80, 0},   {-1, VidColourSeg, 80, 1},
      {0x13, VidColourSeg, 80, 1},
  };
  for (const Case& c : cases) {
    // A graphics mode leaves the method at 1, so each case has to start again from 0.
    VidSetOutputMethod(0);
    VidSetModeInfo(c.mode);
    EXPECT_EQ(VidSegment(), c.seg) << c.mode;
    EXPECT_EQ(VidScreenCols(), c.cols) << c.mode;
    EXPECT_EQ(VidGetOutputMethod(), c.method) << c.mode;
  }
  // Nothing puts the method back when a text mode returns, and mode 7 leaves it alone.
  VidSetModeInfo(4);
  VidSetModeInfo(3);
  EXPECT_EQ(VidGetOutputMethod(), VidViaBios);
  VidSetOutputMethod(VidWaitRetrace);
  VidSetModeInfo(7);
  EXPECT_EQ(VidGetOutputMethod(), VidWaitRetrace);
}

TEST_F(VidTest, OutputMethodKeepsTheWholeWordAndReturnsThePrevious) {
  // Bits that match no known method are kept too and come back unchanged from the next call.
  EXPECT_EQ(VidSetOutputMethod(0x1234), 0);
  EXPECT_EQ(VidSetOutputMethod(2), 0x1234);
  EXPECT_EQ(VidGetOutputMethod(), 2);
}

TEST_F(VidTest, ModeColumnsAndRowsComeFromFunction0Fh) {
  // The BIOS data area holds the last row's number, so 42 means 43 rows. The answer below stays
  // 25: this byte is not consulted.
  bus::Poke8(kBda, pc::bda::kRows, 42);  // an adapter showing 43 rows
  EXPECT_EQ(VidGetMode(), 3);
  EXPECT_EQ(VidTextCols(), 80);
  EXPECT_EQ(VidTextRows(), 25);

  SyIsrHook(0x10, SmallWindow);
  EXPECT_EQ(VidTextRows(), 6);
  EXPECT_EQ(VidTextCols(), 25);
  EXPECT_EQ(VidScreenCols(), 80);  // the physical screen is never asked
  EXPECT_EQ(VidScreenRows(), 25);
}

TEST_F(VidTest, SetCursorTakesMinusOneForTheCurrentRowOrColumn) {
  struct Step {
    int16_t row, col;
    std::pair<int, int> after;
  } const steps[] = {
      {3, 4, {3, 4}}, {-1, 5, {3, 5}}, {7, -1, {7, 5}}, {-1, -1, {7, 5}}, {24, 79, {24, 79}},
  };
  // The steps build on each other: {-1, 5} keeps row 3 from the step before it, and {7, -1} then
  // keeps column 5.
  for (const Step& s : steps) {
    VidSetCursor(s.row, s.col);
    EXPECT_EQ(BiosCursor(), s.after) << s.row << "," << s.col;
    // A value that no step expects, so an output left unwritten fails the comparison.
    int16_t row = -9;
    int16_t col = -9;
    VidGetCursor(&row, &col);
    EXPECT_EQ(std::make_pair(int{row}, int{col}), s.after);
  }
}

TEST_F(VidTest, PageChoosesTheCursorThatTheCursorCallsAddress) {
  VidSetCursor(2, 2);
  EXPECT_EQ(VidGetPage(), 0);
  EXPECT_EQ(VidSetPage(1), 0);
  EXPECT_EQ(VidGetPage(), 1);
  EXPECT_EQ(bus::Peek8(kBda, pc::bda::kActivePage), 1);
  // -1 takes the column from page 1's own cursor, which is 0, not the 2 that was set on page 0.
  VidSetCursor(5, -1);
  EXPECT_EQ(BiosCursor(1), std::make_pair(5, 0));
  EXPECT_EQ(BiosCursor(0), std::make_pair(2, 2));
  EXPECT_EQ(VidSetPage(0), 1);
}

TEST_F(VidTest, ScrollPassesTheRectangleAndTheCurrentAttribute) {
  // CX holds the top left corner and DX the bottom right, both inclusive: top 2 and height 5 end
  // at row 6, left 3 and width 10 at column 12, so DX is 0x060C. Positive line counts use function
  // 06h, negative ones 07h. A count beyond the height becomes 0, which the BIOS takes as a request
  // to clear; a count equal to the height is passed as it is.
  struct Case {
    int16_t top, left, height, width, lines;
    uint16_t ax, cx, dx;
  } const cases[] = {
      {2, 3, 5, 10, 1, 0x0601, 0x0203, 0x060C},  {2, 3, 5, 10, 5, 0x0605, 0x0203, 0x060C},
      {2, 3, 5, 10, 6, 0x0600, 0x0203, 0x060C},  // more than the height: clear
      {2, 3, 5, 10, -2, 0x0702, 0x0203, 0x060C}, {2, 3, 5, 10, -6, 0x0700, 0x0203, 0x060C},
      {0, 0, 25, 80, 0, 0x0600, 0x0000, 0x184F},
  };
  SyIsrHook(0x10, RecordAndPass);
  AttrSetByte(0x1E);
  for (const Case& c : cases) {
    calls.clear();
    VidScroll(c.top, c.left, c.height, c.width, c.lines);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].ax, c.ax) << c.lines;
    // The attribute for the blank lines goes in BH.
    EXPECT_EQ(calls[0].bx, 0x1E00);
    EXPECT_EQ(calls[0].cx, c.cx);
    EXPECT_EQ(calls[0].dx, c.dx);
  }
}

TEST_F(VidTest, ScrollDownByTwoAndClearOnTheScreen) {
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 80; ++col) {
      // Each row is filled with its own digit, so a moved row shows where it came from.
      bus::Poke16(VidColourSeg, static_cast<uint16_t>((row * 80 + col) * 2),
                  static_cast<uint16_t>(0x0700 | ('0' + row)));
    }
  }
  AttrSetByte(0x1E);
  VidScroll(2, 3, 5, 10, -2);
  // Twelve columns from column 2 take in the ten of the rectangle and one neighbour on each side,
  // which must keep its digit. Row 2 is blank now, row 4 holds the old row 2 and row 6 the old row
  // 4.
  EXPECT_EQ(host.Row(2).substr(2, 12), "2          2");
  EXPECT_EQ(host.Row(4).substr(2, 12), "422222222224");
  EXPECT_EQ(host.Row(6).substr(2, 12), "644444444446");
  EXPECT_EQ(host.Cell(3, 3), 0x1E20);
  // 9 is more than the height of 5, so the rectangle is cleared.
  VidScroll(2, 3, 5, 10, 9);
  EXPECT_EQ(host.Row(6).substr(2, 12), "6          6");
}

TEST_F(VidTest, ScrollAllAndClearAskTheBiosForTheScreenSize) {
  SyIsrHook(0x10, SmallWindow);
  AttrSetByte(0x70);
  VidScrollAll(1);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().ax, 0x0601);
  // The hook's window ends at row 5 and column 24, giving 0x0518. The last call is the one
  // compared, since the size query comes before it.
  EXPECT_EQ(calls.back().dx, 0x0518);

  calls.clear();
  VidSetCursor(9, 9);
  VidClear();
  EXPECT_EQ(calls.back().ax, 0x0200);
  EXPECT_EQ(calls.back().dx, 0x0000);
  // The window's last cell is cleared in the current attribute, while the row just below the
  // window keeps what the mode set left there.
  EXPECT_EQ(host.Cell(5, 24), 0x7020);
  EXPECT_EQ(host.Cell(6, 0), 0x0720);
  EXPECT_EQ(BiosCursor(), std::make_pair(0, 0));
}

TEST_F(VidTest, CursorShapeComesFromTheTableOfTheAdapter) {
  struct Case {
    int16_t shape;
    uint16_t colour, mono;
  } const cases[] = {
      {0, 0x2000, 0x2000}, {1, 0x0707, 0x0D0D}, {2, 0x0607, 0x0C0D},
      {3, 0x0507, 0x090D}, {4, 0x0007, 0x000D}, {5, 0x0404, 0x0707},
      {6, 0x2000, 0x2000}, {7, 0x0707, 0x0D0D}, {0x7FFF, 0x0707, 0x0D0D},
  };
  int16_t previous = VidCursorNormal;
  // VidInit is not called between the modes, so the choice of table has to follow the BIOS's
  // current mode. The remembered shape does carry over: the first call in mode 7 returns the last
  // shape from mode 3.
  for (const uint8_t mode : {uint8_t{3}, uint8_t{7}}) {
    Int10(mode);
    for (const Case& c : cases) {
      EXPECT_EQ(VidSetCursorShape(c.shape), previous) << c.shape;
      // Shapes wrap around after six: 6 acts as 0, 7 as 1, and 0x7FFF as 1 because 32767 is 6 *
      // 5461 + 1.
      previous = static_cast<int16_t>(c.shape % 6);
      EXPECT_EQ(bus::Peek16(kBda, pc::bda::kCursorType), mode == 7 ? c.mono : c.colour)
          << "mode " << int{mode} << " shape " << c.shape;
    }
  }
}

TEST_F(VidTest, NegativeCursorShapeOnlyReportsTheCurrentOne) {
  VidSetCursorShape(VidCursorBlock);
  SyIsrHook(0x10, RecordAndPass);
  EXPECT_EQ(VidSetCursorShape(-1), VidCursorBlock);
  // The lowest 16-bit value has no positive counterpart, so it would catch a test for negatives
  // that flips the sign.
  EXPECT_EQ(VidSetCursorShape(-32768), VidCursorBlock);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(bus::Peek16(kBda, pc::bda::kCursorType), 0x0007);
}

TEST_F(VidTest, RawCursorGoesPastAHookToPageZero) {
  // VidInit must come before the hook so that the BIOS's own vector is the one saved.
  VidInit();
  VidSetPage(1);
  SyIsrHook(0x10, RecordAndSwallow);
  VidSetCursorRaw(5, 6);
  EXPECT_EQ(BiosCursor(0), std::make_pair(5, 6));
  // Page 1 is on display, yet its cursor stays put: the raw calls address page 0 whatever page is
  // shown.
  EXPECT_EQ(BiosCursor(1), std::make_pair(0, 0));
  int16_t row = -1;
  int16_t col = -1;
  VidGetCursorRaw(&row, &col);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(col, 6);
  EXPECT_TRUE(calls.empty());
}

// The raw cursor writes the BIOS's cursor word itself only while the saved vector is the
// BIOS's own: a program that hooked 10h before the library started still sees the call.
TEST_F(VidTest, RawCursorCallsAHookThatVidInitSaved) {
  // Hooked before VidInit, unlike in the test above, so the saved vector is the hook's.
  SyIsrHook(0x10, RecordAndPass);
  VidInit();
  calls.clear();
  VidSetCursorRaw(7, 8);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ax, 0x0200);
  EXPECT_EQ(calls[0].bx, 0x0000);
  EXPECT_EQ(calls[0].dx, 0x0708);
  EXPECT_EQ(BiosCursor(0), std::make_pair(7, 8));
}

// The masked cell writer on every output method: a table of mask words, first bit and
// count, and which of the run's cells reach the screen ('#') or stay as they were ('.').
struct MaskRun {
  std::vector<uint16_t> mask;
  int16_t bit, count;
  std::string written;
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Bit 0 of a word is its first cell, so 0x0005 writes cells 0 and 2. A run that starts at `bit`
// carries on into bit 0 of the next word: with 0x00F0, 0x0F00, bit 6 and count 20, bits 6 and 7
// are written, sixteen cells are skipped, and bits 8 and 9 of the second word are written. The
// longest run, 255 cells from bit 15, reaches into the 17th word.
const MaskRun kRuns[] = {
    {{0xFFFF}, 0, 16, "################"},
    {{0x0000}, 0, 16, "................"},
    {{0x0005}, 0, 16, "#.#............."},
    {{0x8001, 0x8001}, 0, 32, "#..............##..............#"},
    // Bits 13 to 15 of the first word, all of the second, bit 0 of the third.
    {{0xA000, 0xFFFF, 0xFFFF}, 13, 20, "#.#" + std::string(16, '#') + "#"},
    {{0xFFFF}, 4, 12, "############"},
    {{0x7FFF, 0xFFFF}, 0, 17, "###############.#"},
    {{0x5555, 0x5555, 0x5555}, 3, 40, Repeat(".#", 20)},
    {{0x00F0, 0x0F00}, 6, 20, "##................##"},
    {std::vector<uint16_t>(17, 0xFFFF), 15, 255, std::string(255, '#')},
    {{0xFFFF}, 0, 0, ""},
    {{0xFFFF}, 0, 256, ""},  // counts are taken modulo 256
};

class PutCellsTest : public VidTest, public ::testing::WithParamInterface<int16_t> {};

TEST_P(PutCellsTest, WritesExactlyTheVisibleCellsOfTheRun) {
  constexpr int kRow = 2;
  constexpr int kCol = 1;
  constexpr int kStart = kRow * 80 + kCol;
  constexpr uint16_t kUntouched = 0x072E;
  VidInit();
  VidSetOutputMethod(GetParam());
  std::vector<uint16_t> cells(255);
  // Attributes repeat every 7 cells and characters every 26, so a pair comes back after 182 cells
  // and a cell written in a nearby wrong place is noticed.
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i] = static_cast<uint16_t>((0x10 + i % 7) << 8 | ('A' + i % 26));
  }
  for (const MaskRun& run : kRuns) {
    // Starts one cell before the run and covers 300, enough for the longest run of 255 and the
    // cells on both sides.
    for (int n = 0; n < 300; ++n) {
      bus::Poke16(VidColourSeg, static_cast<uint16_t>((kStart - 1 + n) * 2), kUntouched);
    }
    // Set before the hook goes in, so that this call is not counted against the writer.
    VidSetCursor(10, 20);
    IsrHook* hook = SyIsrHook(0x10, RecordAndPass);
    calls.clear();
    // The writer gets a copy, which is compared afterwards to show that it left the mask alone.
    const std::vector<uint16_t> mask = run.mask;
    VidPutCells(cells.data(), kRow, kCol, run.count, mask.data(), run.bit);
    SyIsrUnhook(hook);

    const std::string where =
        "mask bit " + std::to_string(run.bit) + " count " + std::to_string(run.count);
    EXPECT_EQ(Linear(kStart - 1), kUntouched) << where;
    for (size_t i = 0; i < run.written.size(); ++i) {
      const uint16_t want = run.written[i] == '#' ? cells[i] : kUntouched;
      ASSERT_EQ(Linear(kStart + static_cast<int>(i)), want) << where << " cell " << i;
    }
    // The cell after the run must be untouched; for the counts 0 and 256 this is the first cell
    // itself.
    EXPECT_EQ(Linear(kStart + static_cast<int>(run.written.size())), kUntouched) << where;
    EXPECT_EQ(mask, run.mask) << where;
    EXPECT_TRUE(calls.empty()) << where << ": the writer went through interrupt 10h";
    // Holds for output through the BIOS too, which has to move the cursor to write and must put it
    // back.
    EXPECT_EQ(BiosCursor(), std::make_pair(10, 20)) << where;
  }
}

// Runs the same table with neither flag, each flag alone and both together, since the result on
// screen must not depend on the method.
INSTANTIATE_TEST_SUITE_P(OutputMethods, PutCellsTest,
                         ::testing::Values(int16_t{0}, VidViaBios, VidWaitRetrace,
                                           int16_t{VidViaBios | VidWaitRetrace}));

TEST_F(VidTest, RetraceWaitIsOncePerRunBeforeTheFirstCellOnColourOnly) {
  struct Case {
    uint8_t mode;
    int16_t method;
    int reads;
  } const cases[] = {
      {3, VidWaitRetrace, 6},
      {3, 0, 0},
      {3, VidViaBios | VidWaitRetrace, 0},
      {7, VidWaitRetrace, 0},
  };
  int reads = 0;
  uint16_t seen_at_first_read = 0;
  for (const Case& c : cases) {
    // Setting the mode blanks the screen, so the cells of the last case are gone before this one
    // looks at them.
    Int10(c.mode);
    VidInit();
    VidSetOutputMethod(c.method);
    const uint16_t seg = VidSegment();
    reads = 0;
    // The status port reads "no retrace" five times, then "retrace".
    machine.MapPort(
        VidStatusPort,
        [&] {
          // Samples the first cell at the moment of the first read; finding it still blank proves
          // that the wait comes before the writing.
          if (reads == 0) seen_at_first_read = bus::Peek16(seg, 0);
          return static_cast<uint8_t>(++reads > 5 ? 0x09 : 0x01);
        },
        nullptr);
    const uint16_t cells[20] = {0x1E41, 0x1E42};
    const uint16_t mask[2] = {0xFFFF, 0xFFFF};
    VidPutCells(cells, 0, 0, 20, mask, 0);
    EXPECT_EQ(reads, c.reads) << int{c.mode} << " " << c.method;
    if (c.reads > 0) {
      EXPECT_EQ(seen_at_first_read, 0x0720);
    }
    EXPECT_EQ(bus::Peek16(seg, 0), 0x1E41);
    EXPECT_EQ(bus::Peek16(seg, 2), 0x1E42);
  }
}

TEST_F(VidTest, DirectWritesFollowTheColumnsOfTheMode) {
  Int10(0x0001);
  VidInit();
  const uint16_t cells[2] = {0x1E41, 0x1E42};
  const uint16_t mask = 0xFFFF;
  // Column 39 is the last of a 40-column row, so the second cell goes to the start of row 3: the
  // writer runs on through memory and does not stop at the edge.
  VidPutCells(cells, 2, 39, 2, &mask, 0);
  EXPECT_EQ(Linear(2 * 40 + 39), 0x1E41);
  EXPECT_EQ(Linear(3 * 40), 0x1E42);
}

// VidBiosWrite on row 3 from column 10, which holds "abcdef" in attribute 07.
TEST_F(VidTest, BiosWriteAppliesEachCellOp) {
  // Recolouring takes a null text, as it uses the characters already on screen. Ops 5 to 7 write
  // nothing, and 257 cells come down to 1.
  struct Case {
    CellOp op;
    int16_t count;
    const char* text;
    const char* chars;  // columns 10 to 15 afterwards
    const char* attrs;  // their attributes: 'n' 07, 'y' 1E
    int cursor_col;
  } const cases[] = {
      {CellRecolour, 3, nullptr, "abcdef", "yyynnn", 13},
      {CellFillChars, 3, "Z", "ZZZdef", "nnnnnn", 13},
      {CellFillCells, 3, "Z", "ZZZdef", "yyynnn", 13},
      {CellCopyChars, 3, "XYZ", "XYZdef", "nnnnnn", 13},
      {CellCopyAttr, 3, "XYZ", "XYZdef", "yyynnn", 13},
      {5, 3, "XYZ", "abcdef", "nnnnnn", 10},
      {6, 3, "XYZ", "abcdef", "nnnnnn", 10},
      {7, 3, "XYZ", "abcdef", "nnnnnn", 10},
      {8 + CellFillCells, 2, "Z", "ZZcdef", "yynnnn", 12},  // only the low three bits count
      {CellFillCells, 0, "Z", "abcdef", "nnnnnn", 10},
      {CellCopyAttr, 256, "XYZ", "abcdef", "nnnnnn", 10},  // counts are taken modulo 256
      {CellCopyAttr, 257, "XYZ", "Xbcdef", "ynnnnn", 11},
  };
  VidSetPage(1);  // VidBiosWrite always writes page 0
  SyIsrHook(0x10, RecordAndPass);
  for (const Case& c : cases) {
    for (int i = 0; i < 6; ++i) {
      bus::Poke16(VidColourSeg, static_cast<uint16_t>((3 * 80 + 10 + i) * 2),
                  static_cast<uint16_t>(0x0700 | ('a' + i)));
    }
    // Parks page 0's cursor at row 20, column 5. An expected column of 10 then shows that the call
    // moves the cursor to its start position even when it writes no cell.
    Int10(0x0200, 0, 0, 0x1405);
    calls.clear();
    VidBiosWrite(c.op, 3, 10, c.count, c.text, 0x1E);
    for (int i = 0; i < 6; ++i) {  // page 0, behind the page shown
      const uint16_t cell = bus::Peek16(VidColourSeg, static_cast<uint16_t>((3 * 80 + 10 + i) * 2));
      EXPECT_EQ(bus::Lo(cell), c.chars[i]) << "op " << c.op << " cell " << i;
      EXPECT_EQ(bus::Hi(cell), c.attrs[i] == 'y' ? 0x1E : 0x07) << "op " << c.op << " cell " << i;
    }
    EXPECT_EQ(BiosCursor(0), std::make_pair(3, c.cursor_col)) << "op " << c.op;
    // BH carries the page, and it must be 0 in each call although page 1 is on display.
    for (const RegBlock& call : calls) EXPECT_EQ(bus::Hi(call.bx), 0) << "op " << c.op;
  }
}

TEST_F(VidTest, BiosWriteKeepsTheCursorColumnInEightBits) {
  // The three cells go to columns 254, 255 and, as 256 does not fit in eight bits, 0 of the same
  // row. The cursor ends one further on, at column 1.
  VidBiosWrite(CellCopyAttr, 3, 254, 3, "XYZ", 0x1E);
  EXPECT_EQ(Linear(3 * 80 + 254), 0x1E58);  // where the BIOS puts column 254
  EXPECT_EQ(Linear(3 * 80 + 255), 0x1E59);
  EXPECT_EQ(host.Cell(3, 0), 0x1E5A);
  EXPECT_EQ(BiosCursor(), std::make_pair(3, 1));
}

}  // namespace
