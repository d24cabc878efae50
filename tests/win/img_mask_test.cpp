// Screen images and visibility masks on a fresh machine, without the window system: the
// far buffer is read back from machine memory, the masks word by word.
#include <gtest/gtest.h>

#include <vector>

#include "bus.h"
#include "machine_fixture.h"
#include "win.h"

namespace {

// Holds the image under test and reaches its far buffer directly, past the row cache. Comparing
// these reads with those made through the image functions shows whether a change is still in the
// cache or already written back.
class ImgTest : public MachineTest {
 protected:
  ScreenImage* image = nullptr;

  // rows x cols cells, each holding its own index, so that moves show where cells came from.
  void Numbered(int16_t rows, int16_t cols) {
    image = ImgCreate(rows, cols, 0x07);
    ASSERT_NE(image, nullptr);
    // The image functions take no image argument and work on the selected one.
    ImgSelect(image);
    for (int i = 0; i < rows * cols; ++i) PutFar(i, static_cast<uint16_t>(0x0100 + i));
  }
  // A cell takes two bytes, so index 10, the start of row 2 in a five-column image, lies 20 bytes
  // into the buffer.
  uint16_t Far(int index) const {
    return bus::Peek16(image->far_seg, static_cast<uint16_t>(image->far_off + 2 * index));
  }
  void PutFar(int index, uint16_t cell) const {
    bus::Poke16(image->far_seg, static_cast<uint16_t>(image->far_off + 2 * index), cell);
  }
  // Reads only the far buffer: a changed row still in the cache shows its old cells here.
  std::vector<uint16_t> AllCells() const {
    std::vector<uint16_t> cells;
    for (int i = 0; i < image->rows * image->cols; ++i) cells.push_back(Far(i));
    return cells;
  }
};

TEST_F(ImgTest, NewImageIsBlankInItsAttributeAndOversizeImagesAreRefused) {
  image = ImgCreate(3, 5, 0x1F);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(AllCells(), std::vector<uint16_t>(15, 0x1F20));
  EXPECT_EQ(image->cached_row, -1);
  ImgSelect(image);
  EXPECT_EQ(ImgRows(), 3);
  EXPECT_EQ(ImgCols(), 5);
  // 255 x 255 cells need 130050 bytes, more than one far block holds.
  EXPECT_EQ(ImgCreate(255, 255, 0x07), nullptr);
  EXPECT_NE(ImgCreate(255, 128, 0x07), nullptr);  // 65280 bytes fit
}

TEST_F(ImgTest, RowCacheWritesBackOnlyWhenAnotherRowIsNeeded) {
  Numbered(4, 5);
  ImgWrite(CellFillCells, 2, 0, 5, "x", 0x70);
  EXPECT_EQ(Far(10), 0x010A) << "the change stays in the row buffer";
  ImgRow(0);
  EXPECT_EQ(Far(10), 0x7078) << "row 2 went back before row 0 came in";
  // Row 0 is cached now: a change behind its back is not seen until the cache lets go.
  PutFar(0, 0x4141);
  EXPECT_EQ(ImgRow(0)[0], 0x0100);
  // Row 0 was only read, so letting it go must not write it back; that would overwrite the 0x4141
  // placed in the buffer.
  ImgFlush();
  EXPECT_EQ(ImgReadCell(0, 0), 0x4141);
}

TEST_F(ImgTest, ScrollSeesTheRowThatWasCachedBeforeIt) {
  Numbered(6, 4);
  EXPECT_EQ(ImgRow(3)[0], 0x010C);
  RegBlock regs;
  // One line up, with row 5, column 3 as the bottom right corner, covers the whole 6 x 4 image.
  // Row 4 began with cell 16, hence 0x0110 in row 3 afterwards.
  regs.ax = 0x0601;
  regs.dx = 0x0503;
  ImgScrollUp(&regs);
  EXPECT_EQ(ImgRow(3)[0], 0x0110) << "the former row 4";
}

TEST_F(ImgTest, WriteOperationsChangeTheirPartOfEachCell) {
  struct Case {
    CellOp op;
    uint16_t expect0, expect1;
  };
  // Each operation starts from "B" and "C" in attribute 17. Fills repeat "x" and copies take "x"
  // then "y"; the Chars operations keep 17, the others set 30. Operation 5 leaves both cells alone
  // and still marks the row changed.
  const Case cases[] = {
      {CellRecolour, 0x3042, 0x3043},  {CellFillChars, 0x1778, 0x1778},
      {CellFillCells, 0x3078, 0x3078}, {CellCopyChars, 0x1778, 0x1779},
      {CellCopyAttr, 0x3078, 0x3079},  {5, 0x1742, 0x1743},
  };
  for (const Case& c : cases) {
    image = ImgCreate(1, 3, 0x17);
    ImgSelect(image);
    ImgWrite(CellCopyChars, 0, 0, 3, "ABC", 0);
    // Writes the setup text back first, so that the dirty mark checked below comes from the
    // operation under test.
    ImgFlush();
    uint16_t* p = ImgWrite(c.op, 0, 1, 2, "xy", 0x30);
    EXPECT_EQ(p, ImgRow(0) + 1);
    EXPECT_EQ(image->dirty, 1) << "op " << c.op << " marks the row changed";
    EXPECT_EQ(ImgReadCell(0, 0), 0x1741) << "op " << c.op;
    EXPECT_EQ(ImgReadCell(0, 1), c.expect0) << "op " << c.op;
    EXPECT_EQ(ImgReadCell(0, 2), c.expect1) << "op " << c.op;
    ImgDestroy(image);
  }
}

// What BIOS functions 06h and 07h do to a rectangle, written plainly over a copy of the
// cells, for comparison with the image's block and row moves.
std::vector<uint16_t> ReferenceScroll(std::vector<uint16_t> cells, int rows, int cols,
                                      const RegBlock& r, bool up) {
  // Corners are clamped to the image first, and only then is a reversed corner pulled level. In a
  // 6 x 8 image CX 0x0906 becomes row 5, column 6, while a bottom row 1 under a top row 3 becomes
  // 3.
  int top = bus::Hi(r.cx) < rows ? bus::Hi(r.cx) : rows - 1;
  int left = bus::Lo(r.cx) < cols ? bus::Lo(r.cx) : cols - 1;
  int bottom = bus::Hi(r.dx) < rows ? bus::Hi(r.dx) : rows - 1;
  int right = bus::Lo(r.dx) < cols ? bus::Lo(r.dx) : cols - 1;
  if (bottom < top) bottom = top;
  if (right < left) right = left;
  const int height = bottom - top + 1;
  int lines = bus::Lo(r.ax);
  // With the full height as the distance, each source row falls outside the rectangle, so all of
  // it turns blank. Nine lines over three rows end up here too.
  if (lines == 0 || lines > height) lines = height;
  const auto blank = static_cast<uint16_t>(bus::Hi(r.bx) << 8 | 0x20);
  // Sources are read from an untouched copy, since the loop overwrites rows that later rows still
  // need.
  const std::vector<uint16_t> old = cells;
  for (int row = top; row <= bottom; ++row) {
    const int from = up ? row + lines : row - lines;
    for (int col = left; col <= right; ++col)
      cells[static_cast<size_t>(row * cols + col)] =
          from >= top && from <= bottom ? old[static_cast<size_t>(from * cols + col)] : blank;
  }
  return cells;
}

TEST_F(ImgTest, ScrollsMatchTheBiosOverWholeAndPartialRectangles) {
  struct Case {
    uint16_t ax, cx, dx;
    const char* what;
  };
  const Case cases[] = {
      {0x0001, 0x0000, 0x0507, "whole image, one line"},
      {0x0002, 0x0100, 0x0407, "whole width, rows 1 to 4"},
      {0x0000, 0x0000, 0x0507, "AL 0 clears"},
      {0x0009, 0x0102, 0x0305, "more lines than rows clears"},
      {0x0001, 0x0102, 0x0405, "narrower than the image"},
      {0x0002, 0x0000, 0x0500, "one column"},
      {0x0001, 0x0300, 0x0107, "bottom above top: a single row"},
      {0x0001, 0x0203, 0x0502, "right left of left: a single column"},
      {0x0001, 0x0906, 0xFFFF, "beyond the image: clamped"},
  };
  for (const Case& c : cases) {
    for (const bool up : {true, false}) {
      Numbered(6, 8);
      RegBlock regs;
      regs.ax = c.ax;
      regs.bx = 0x4E00;
      regs.cx = c.cx;
      regs.dx = c.dx;
      // The expected cells must be taken before the scroll and before any row is cached, while the
      // far buffer is complete.
      const std::vector<uint16_t> expect = ReferenceScroll(AllCells(), 6, 8, regs, up);
      ImgRow(2);
      ImgWrite(5, 2, 0, 0, nullptr, 0);  // a dirty cached row must not survive the scroll
      up ? ImgScrollUp(&regs) : ImgScrollDown(&regs);
      EXPECT_EQ(AllCells(), expect) << c.what << (up ? " up" : " down");
      EXPECT_EQ(image->cached_row, -1);
      ImgDestroy(image);
    }
  }
}

class MaskTestCase : public MachineTest {
 protected:
  uint16_t* mask = nullptr;
  void SetUp() override {
    // The mask size is set before the first mask is allocated. With 80 columns at sixteen cells a
    // word, a row takes 5 words and 25 rows take 125.
    MaskSysInit(25, 80);
    mask = MaskAlloc();
    MaskSelect(mask);
  }
  std::vector<int> SetWords(const uint16_t* m) const {
    std::vector<int> words;
    for (int i = 0; i < 125; ++i)
      if (m[i] != 0) words.push_back(i);
    return words;
  }
  int Count(const uint16_t* m) const {
    int n = 0;
    for (int i = 0; i < 125; ++i) n += __builtin_popcount(m[i]);
    return n;
  }
};

TEST_F(MaskTestCase, CellsMapToWordsSixteenAWordLowBitFirst) {
  int16_t bit = -1;
  EXPECT_EQ(MaskAt(0, 79, &bit), mask + 4);
  EXPECT_EQ(bit, 15);
  EXPECT_EQ(MaskAt(1, 0, &bit), mask + 5);
  EXPECT_EQ(bit, 0);
  // Row 24 starts at word 24 * 5 = 120; column 17 is bit 1 of the next word.
  EXPECT_EQ(MaskAt(24, 17, &bit), mask + 121);
  EXPECT_EQ(bit, 1);
  EXPECT_EQ(MaskAt(25, 0, &bit), nullptr);
  // With the whole mask set, a 0 from the tests below can only come from the range check.
  MaskRect(0, 0, 25, 80);
  EXPECT_EQ(MaskTest(-1, 0), 0);
  EXPECT_EQ(MaskTest(0, 80), 0);
  EXPECT_EQ(MaskTest(0, -1), 0);
  EXPECT_EQ(MaskTest(25, 0), 0);
  EXPECT_EQ(MaskTest(24, 79), 1);
}

TEST_F(MaskTestCase, RectSetsExactlyItsCells) {
  MaskRect(0, 0, 1, 80);
  EXPECT_EQ(SetWords(mask), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Count(mask), 80);
  // The count is 8 and not 88, so a new rectangle replaces the old contents. Columns 14 to 17 also
  // cross from one mask word into the next.
  MaskRect(3, 14, 2, 4);
  EXPECT_EQ(Count(mask), 8);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      EXPECT_EQ(MaskTest(static_cast<int16_t>(r), static_cast<int16_t>(c)),
                r >= 3 && r < 5 && c >= 14 && c < 18 ? 1 : 0);
  MaskRect(2, 2, 0, 5);
  EXPECT_EQ(Count(mask), 0) << "no rows, no cells";
  MaskRect(23, 70, 5, 20);
  EXPECT_EQ(Count(mask), 2 * 10) << "cut at the mask's edges, nothing written beyond";
  // Rows -2 to 1 and columns -3 to 1 leave only rows 0 and 1 and columns 0 and 1.
  MaskRect(-2, -3, 4, 5);
  EXPECT_EQ(Count(mask), 2 * 2);
}

TEST_F(MaskTestCase, ClaimsGiveEachRectangleWhatIsStillFree) {
  uint16_t* second = MaskAlloc();
  MaskResetFree();
  // Claims are served in order: whoever claims first keeps the shared cells, so the front
  // rectangle has to come first.
  MaskClaim(0, 0, 4, 20);
  MaskSelect(second);
  MaskClaim(2, 10, 4, 20);
  EXPECT_EQ(Count(mask), 80);
  EXPECT_EQ(Count(second), 80 - 20) << "the 2 x 10 overlap went to the first";
  EXPECT_EQ(MaskTest(2, 10), 0);
  EXPECT_EQ(MaskTest(5, 10), 1);

  // Claimed again with nothing changed: no cell is new.
  MaskSelect(mask);
  MaskResetFree();
  MaskClaimNew(0, 0, 4, 20);
  EXPECT_EQ(Count(MaskCurrent()), 0);
  EXPECT_NE(MaskCurrent(), mask) << "the exposed cells are current for drawing";
  // Grown by a column: only that column is new, and the window's own mask holds it all.
  MaskSelect(mask);
  MaskResetFree();
  MaskClaimNew(0, 0, 4, 21);
  // Four rows by one added column.
  EXPECT_EQ(Count(MaskCurrent()), 4);
  EXPECT_EQ(MaskTest(3, 20), 1);
  EXPECT_EQ(Count(mask), 84);
}

TEST_F(MaskTestCase, FrameIsTheVisibleCellsOutsideTheInterior) {
  MaskResetFree();
  MaskClaim(0, 0, 5, 10);
  uint16_t* own = MaskAlloc();
  MaskSelect(own);
  MaskClaim(2, 3, 5, 10);  // 5 x 10 with its top-left 3 x 7 taken by the first
  MaskFrame(3, 4, 3, 8);   // interior of the second
  // The second rectangle shows 50 - 21 = 29 cells. Its interior has 24, of which 12 are already
  // covered, so 12 visible ones are taken off and 17 remain for the frame.
  EXPECT_EQ(Count(MaskCurrent()), (50 - 21) - (24 - 12));
  EXPECT_EQ(MaskTest(6, 3), 1);
  EXPECT_EQ(MaskTest(2, 3), 0) << "covered by the first";
  EXPECT_EQ(MaskTest(5, 5), 0) << "interior";
}

}  // namespace
