// Interrupt 10h while the window system runs, on a fresh machine: every function of the
// handler's table, answered in the current window; what it passes on is seen by a recorder
// standing in for the saved BIOS vector.
#include <vector>

#include "sy_dos.h"
#include "win_fixture.h"

namespace {

std::vector<RegBlock> passed;  // calls that reached the saved vector

// Passed calls of one function, leaving out the hardware cursor's moves (02h), which the
// window system makes through the saved vector whenever it places the cursor.
std::vector<RegBlock> Passed(uint8_t function) {
  std::vector<RegBlock> calls;
  for (const RegBlock& r : passed)
    if (bus::Hi(r.ax) == function) calls.push_back(r);
  return calls;
}

uint16_t Recorder(RegBlock* regs) {
  passed.push_back(*regs);
  if (bus::Hi(regs->ax) == 0x04) {  // a triggered pen at screen cell (4, 10)
    regs->ax = 0x0100;
    regs->bx = 10 * 8 + 3;
    regs->cx = bus::Word(4 * 8 + 2, 0);
    regs->dx = 0x040A;
  }
  if (bus::Hi(regs->ax) == 0x0D) regs->ax = 0x0D05;
  return 0;
}

class BiosTest : public WinTest {
 protected:
  Window* w = nullptr;
  Window* neighbour = nullptr;
  void SetUp() override {
    WinTest::SetUp();
    passed.clear();
    neighbour = WinCreate(1, 1, 10, 70, 0);
    WinShow(neighbour);
    WinSelect(neighbour);
    for (int16_t r = 0; r < 10; ++r) WinPrintChar(r, 0, 70, -2, 'n');
    w = WinCreate(2, 3, 6, 25, 0);
    WinShow(w);
    WinSelect(w);
  }
  // Makes the recorder the BIOS the handler passes calls on to.
  void RecordPassedCalls() {
    SyIsrHook(0x60, Recorder);
    const bus::FarPtr at = machine.Vector(0x60);
    VidSetBiosVector(at.seg, at.off);
  }
  static std::string Chars(int row, int col, int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
      s += static_cast<char>(ImgReadCell(static_cast<int16_t>(row), static_cast<int16_t>(col + i)));
    return s;
  }
  static std::pair<int, int> Cursor() {
    const bus::Regs r = Bios(0x0300);
    return {bus::Hi(r.dx), bus::Lo(r.dx)};
  }
  // The neighbour's cells around the window are unchanged.
  void ExpectNeighbourIntact() const {
    EXPECT_EQ(Text(1, 1, 70), std::string(70, 'n'));
    EXPECT_EQ(Text(8, 1, 70), std::string(70, 'n'));
    for (int r = 2; r < 8; ++r) {
      EXPECT_EQ(Text(r, 1, 2), "nn") << r;
      EXPECT_EQ(Text(r, 28, 43), std::string(43, 'n')) << r;
    }
  }
};

TEST_F(BiosTest, StateAndCursorAreTheWindowsOwn) {
  bus::Regs r = Bios(0x0F00);
  EXPECT_EQ(bus::Hi(r.ax), 25);
  EXPECT_EQ(bus::Lo(r.ax), 3);
  EXPECT_EQ(r.cx, 6);
  EXPECT_EQ(r.bx, 0);
  EXPECT_EQ(VidTextRows(), 6);
  EXPECT_EQ(VidTextCols(), 25);
  Bios(0x0200, 0, 0, 0x0304);
  EXPECT_EQ(Cursor(), (std::pair<int, int>{3, 4}));
  int16_t row = 0;
  int16_t col = 0;
  VidGetCursorRaw(&row, &col);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(col, 7) << "the hardware cursor is on the window's cell";
  EXPECT_EQ(Bios(0x0300).cx, VidRecordedCursorType());
  Bios(0x0501);
  EXPECT_EQ(bus::Hi(Bios(0x0F00).bx), 1) << "the page is recorded";
  EXPECT_EQ(VidRecordedPage(), 1);
  EXPECT_EQ(bus::Peek8(0x40, 0x62), 0) << "and not changed";
}

TEST_F(BiosTest, WritesAndReadsGoToTheWindowAtItsCursor) {
  Bios(0x0200, 0, 0, 0x0102);
  Bios(0x0941, 0x001E, 3);
  EXPECT_EQ(Chars(1, 2, 4), "AAA ");
  EXPECT_EQ(Cursor(), (std::pair<int, int>{1, 2})) << "09h leaves the cursor";
  EXPECT_EQ(Text(3, 5, 3), "AAA");
  EXPECT_EQ(Attr(3, 5), 0x1E);
  Bios(0x0A62, 0x0070, 2);
  EXPECT_EQ(Chars(1, 2, 3), "bbA");
  EXPECT_EQ(Attr(3, 5), 0x1E) << "0Ah keeps the attributes";
  EXPECT_EQ(Bios(0x0800).ax, 0x1E62);
  Bios(0x0200, 0, 0, 0x0116);
  Bios(0x0941, 0x001E, 0xFFFF);
  EXPECT_EQ(Chars(1, 22, 3), "AAA") << "a huge count stops at the image's edge";
  ExpectNeighbourIntact();
  EXPECT_TRUE(passed.empty());
}

TEST_F(BiosTest, TeletypeWrapsScrollsAndHandlesControls) {
  Bios(0x0200, 0, 0, 0x0000);
  for (int i = 0; i < 25; ++i) Bios(static_cast<uint16_t>(0x0E00 | ('a' + i % 26)));
  EXPECT_EQ(Cursor(), (std::pair<int, int>{1, 0}));
  Bios(0x0E08);
  EXPECT_EQ(Cursor(), (std::pair<int, int>{1, 0})) << "backspace at column 0";
  Bios(0x0E78);
  Bios(0x0E0A);
  EXPECT_EQ(Cursor(), (std::pair<int, int>{2, 1})) << "a line feed keeps the column";
  Bios(0x0E0D);
  EXPECT_EQ(Cursor(), (std::pair<int, int>{2, 0}));
  const size_t tones = host.tones().size();
  Bios(0x0E07);
  EXPECT_GT(host.tones().size(), tones);
  Bios(0x0200, 0, 0, 0x0518);
  AttrSetPc(0, 0x2F);  // the new line takes the current attribute byte
  Bios(0x0E7A);
  EXPECT_EQ(Cursor(), (std::pair<int, int>{5, 0}));
  EXPECT_EQ(Chars(4, 24, 1), "z");
  EXPECT_EQ(Chars(0, 0, 3), "x  ") << "scrolled up by one line";
  EXPECT_EQ(Text(7, 3, 25), std::string(25, ' '));
  EXPECT_EQ(Attr(7, 3), 0x2F);
  ExpectNeighbourIntact();
}

TEST_F(BiosTest, ScrollsAndClearChangeOnlyTheCurrentWindow) {
  for (int16_t r = 0; r < 6; ++r) WinPrintChar(r, 0, 25, -2, static_cast<char>('0' + r));
  Bios(0x0601, 0x0700, 0x0000, 0x0518);
  EXPECT_EQ(Text(2, 3, 25), std::string(25, '1'));
  EXPECT_EQ(Text(7, 3, 25), std::string(25, ' '));
  Bios(0x0702, 0x0700, 0x0102, 0x0305);  // rows 1-3, columns 2-5
  EXPECT_EQ(Chars(1, 0, 7), "22    2");
  EXPECT_EQ(Chars(3, 0, 7), "4422224");
  ExpectNeighbourIntact();
  VidClear();
  for (int r = 2; r < 8; ++r) EXPECT_EQ(Text(r, 3, 25), std::string(25, ' '));
  EXPECT_EQ(Cursor(), (std::pair<int, int>{0, 0}));
  ExpectNeighbourIntact();
  Bios(0x0600, 0x0700, 0, 0x0518);
  ExpectNeighbourIntact();
}

TEST_F(BiosTest, WriteStringLeavesTheCursorAfterItOnlyInOddModes) {
  static const char text[] = "hi";
  static const char pairs[] =
      "a\x1E"
      "b\x2F";
  struct Case {
    uint16_t ax;
    const char* data;
    std::pair<int, int> cursor;
    const char* shown;
    uint8_t attr;
  };
  const Case cases[] = {
      {0x1300, text, {0, 1}, "hi", 0x4F},
      {0x1301, text, {2, 7}, "hi", 0x4F},
      {0x1302, pairs, {0, 1}, "ab", 0x1E},
      {0x1303, pairs, {2, 7}, "ab", 0x1E},
  };
  for (const Case& c : cases) {
    Bios(0x0200, 0, 0, 0x0001);
    char* buffer = static_cast<char*>(SyAlloc(8));
    for (int i = 0; i < 4 && c.data[i] != 0; ++i) buffer[i] = c.data[i];
    bus::Regs r;
    r.ax = c.ax;
    r.bx = 0x004F;
    r.cx = 2;
    r.dx = 0x0205;
    r.es = SyPtrSeg(buffer);
    r.bp = SyPtrOff(buffer);
    bus::Interrupt(0x10, r);
    EXPECT_EQ(Cursor(), c.cursor) << std::hex << c.ax;
    EXPECT_EQ(Chars(2, 5, 2), c.shown) << std::hex << c.ax;
    EXPECT_EQ(ImgReadCell(2, 5) >> 8, c.attr) << std::hex << c.ax;
    SyFree(buffer);
  }
}

TEST_F(BiosTest, CallsWithoutAWindowMeaningGoOnOthersAreAnsweredUnchanged) {
  RecordPassedCalls();
  Bios(0x0100, 0, 0x0607);
  EXPECT_EQ(VidRecordedCursorType(), 0x0607);
  Bios(0x0B00, 0x0101);
  ASSERT_EQ(passed.size(), 2u);
  EXPECT_EQ(passed[0].ax, 0x0100);
  EXPECT_EQ(passed[1].ax, 0x0B00);
  EXPECT_EQ(passed[1].bx, 0x0101);
  for (const int ax : {0x1000, 0x1100, 0x1200, 0x1A00, 0x1400, 0xFF00}) {
    const bus::Regs r = Bios(static_cast<uint16_t>(ax), 0x1234, 0x5678, 0x9ABC);
    EXPECT_EQ(r.ax, ax);
    EXPECT_EQ(r.bx, 0x1234);
    EXPECT_EQ(r.cx, 0x5678);
    EXPECT_EQ(r.dx, 0x9ABC);
  }
  EXPECT_EQ(passed.size(), 2u) << "ignored functions reach no BIOS";
  // A mode set goes on, is recorded, and puts every window on the new screen.
  Mark();
  Bios(0x0003);
  ASSERT_EQ(Passed(0x00).size(), 1u);
  EXPECT_EQ(Passed(0x00)[0].ax, 0x0003);
  EXPECT_EQ(VidRecordedMode(), 3);
  EXPECT_EQ(Drawn(), Rect(0, 0, 25, 80));
}

TEST_F(BiosTest, PixelsAndThePenAreTranslatedBetweenTheWindowAndTheScreen) {
  RecordPassedCalls();
  // The image's origin is at screen row 2, column 3: pixel (0, 0) is screen pixel (16, 24).
  Bios(0x0C07, 0, 0, 0);
  ASSERT_EQ(passed.size(), 1u);
  EXPECT_EQ(passed[0].ax, 0x0C07);
  EXPECT_EQ(passed[0].dx, 16);
  EXPECT_EQ(passed[0].cx, 24);
  EXPECT_EQ(Bios(0x0D00, 0, 9, 1).ax, 5);
  EXPECT_EQ(passed.back().dx, 17);
  EXPECT_EQ(passed.back().cx, 33);
  // Pixels left of the window land in the neighbour's cells: dropped and read as 0.
  Bios(0x0C07, 0, 0xFFFF, 0);
  EXPECT_EQ(Bios(0x0D00, 0, 0xFFF0, 0).ax, 0);
  EXPECT_EQ(Passed(0x0C).size(), 1u);
  EXPECT_EQ(Passed(0x0D).size(), 1u);
  // A cover over the window's first cell drops the pixel.
  Window* cover = WinCreate(2, 3, 1, 1, 0);
  WinShow(cover);
  Bios(0x0C07, 0, 0, 0);
  EXPECT_EQ(Passed(0x0C).size(), 1u);
  // The pen at screen cell (4, 10) is the window's cell (2, 7).
  bus::Regs r = Bios(0x0400);
  EXPECT_EQ(bus::Hi(r.ax), 1);
  EXPECT_EQ(r.dx, 0x0207);
  EXPECT_EQ(r.bx, 7 * 8 + 3);
  EXPECT_EQ(bus::Hi(r.cx), 2 * 8 + 2);
  WinSelect(cover);
  EXPECT_EQ(bus::Hi(Bios(0x0400).ax), 0) << "the pen's cell is not the current window's";
}

}  // namespace
