/*
 * Paints one fixed text screen by several output routes, one helper to a route, in an order that
 * matters. Text written without an attribute takes the colours that the box under it has already
 * laid down, and later rows and runs overwrite parts of earlier ones. The output method is state
 * that outlives a call: SingleBoxRow sets it and VideoPatternProgram puts it back to 0.
 */
#include "video_pattern.h"

#include <cstdint>
#include <cstring>

#include "sy_dos.h"
#include "sy_err.h"
#include "vid.h"

namespace {

constexpr uint8_t kTitleAttr = 0x1F;
constexpr uint8_t kDoubleBoxAttr = 0x1E;
constexpr uint8_t kSingleBoxAttr = 0x2F;

// Function 13h: the bytes must lie in the machine's memory, so they go through a heap block.
void WriteString(uint8_t how, int row, int col, uint8_t attr, const char* bytes, uint16_t n) {
  char* block = static_cast<char*>(SyAlloc(n));
  std::memcpy(block, bytes, n);
  // Bit 1 of the mode means that an attribute follows each character, while CX counts characters:
  // 6 bytes in mode 2 make 3, 13 bytes in mode 1 stay 13.
  const uint16_t step = (how & 2) != 0 ? 2 : 1;
  RegBlock regs;
  regs.ax = bus::Word(0x13, how);
  regs.bx = bus::Word(0, attr);
  regs.cx = static_cast<uint16_t>(n / step);
  regs.dx = bus::Word(static_cast<uint8_t>(row), static_cast<uint8_t>(col));
  regs.es = SyPtrSeg(block);
  regs.bp = SyPtrOff(block);
  SyInt(0x10, &regs);
  SyFree(block);
}

void Teletype(const char* text) {
  for (; *text != 0; ++text) {
    RegBlock regs;
    regs.ax = bus::Word(0x0E, static_cast<uint8_t>(*text));
    SyInt(0x10, &regs);
  }
}

void DoubleBox(int top, int left, int height, int width) {
  const char corners[] = "\xC9\xBB\xC8\xBC";
  const char bar[] = "\xCD";
  const char side[] = "\xBA";
  const char blank[] = " ";
  // The fill leaves out both side columns: width 30 at left 0 gives 28 cells from column 1, with
  // the right side at column 29.
  const int16_t inner = static_cast<int16_t>(width - 2);
  const int16_t right = static_cast<int16_t>(left + width - 1);
  for (int r = top + 1; r < top + height - 1; ++r) {
    const int16_t row = static_cast<int16_t>(r);
    VidBiosWrite(CellCopyAttr, row, static_cast<int16_t>(left), 1, side, kDoubleBoxAttr);
    VidBiosWrite(CellFillCells, row, static_cast<int16_t>(left + 1), inner, blank, kDoubleBoxAttr);
    VidBiosWrite(CellCopyAttr, row, right, 1, side, kDoubleBoxAttr);
  }
  const int16_t t = static_cast<int16_t>(top);
  const int16_t b = static_cast<int16_t>(top + height - 1);
  VidBiosWrite(CellCopyAttr, t, static_cast<int16_t>(left), 1, corners + 0, kDoubleBoxAttr);
  VidBiosWrite(CellFillCells, t, static_cast<int16_t>(left + 1), inner, bar, kDoubleBoxAttr);
  VidBiosWrite(CellCopyAttr, t, right, 1, corners + 1, kDoubleBoxAttr);
  VidBiosWrite(CellCopyAttr, b, static_cast<int16_t>(left), 1, corners + 2, kDoubleBoxAttr);
  VidBiosWrite(CellFillCells, b, static_cast<int16_t>(left + 1), inner, bar, kDoubleBoxAttr);
  VidBiosWrite(CellCopyAttr, b, right, 1, corners + 3, kDoubleBoxAttr);
}

// One row of the single-line box: first, middle and last character around a fill, with an
// optional character at the middle column.
void SingleBoxRow(int row, uint8_t first, uint8_t fill, uint8_t cross, uint8_t last,
                  int16_t method) {
  constexpr int kLeft = 40;
  constexpr int kWidth = 30;
  constexpr int kCross = 15;
  uint16_t cells[kWidth];
  for (int i = 0; i < kWidth; ++i) {
    // The ends are tested before the cross, which falls at index 15, screen column 55.
    const uint8_t ch = i == 0 ? first : i == kWidth - 1 ? last : i == kCross ? cross : fill;
    cells[i] = bus::Word(kSingleBoxAttr, ch);
  }
  // Column 40 is bit 8 of its mask word; every cell of the run is visible.
  const uint16_t mask[3] = {0xFFFF, 0xFFFF, 0xFFFF};
  VidSetOutputMethod(method);
  VidPutCells(cells, static_cast<int16_t>(row), kLeft, kWidth, mask, 8);
}

}  // namespace

void VideoPatternProgram() {
  VidInit();
  VidSetPage(0);

  // Mode 1 leaves the cursor after the string, at column 13, where the teletype text goes on.
  WriteString(1, 0, 0, kTitleAttr, "VIDEO PATTERN", 13);
  Teletype(" ok");
  // The literal is split because a hex escape takes in every hex digit after it: unsplit, 0A and
  // "B" would be read as one number.
  WriteString(2, 1, 0, 0,
              "R\x0CG\x0A"
              "B\x09",
              6);

  DoubleBox(3, 0, 7, 30);
  // This write gives characters only, so the cells keep the box's 1E; drawn before the box, the
  // text would be blanked.
  VidBiosWrite(CellCopyChars, 5, 2, 12, "Dec \x18 Dist \x19", 0);
  VidBiosWrite(CellCopyChars, 7, 2, 9,
               "Temp 23\xF8"
               "C",
               0);
  VidBiosWrite(CellCopyChars, 8, 27, 1, "*", 0);
  VidBiosWrite(CellRecolour, 8, 27, 1, nullptr, 0x9E);

  SingleBoxRow(3, 0xDA, 0xC4, 0xC2, 0xBF, 0);
  // Row 6 gets a plain row here as well, so the middle rule has to be drawn after the loop.
  for (int row = 4; row <= 8; ++row) {
    SingleBoxRow(row, 0xB3, ' ', 0xB3, 0xB3, row <= 5 ? 0 : VidViaBios);
  }
  SingleBoxRow(6, 0xC3, 0xC4, 0xC5, 0xB4, 0);
  SingleBoxRow(9, 0xC0, 0xC4, 0xC1, 0xD9, VidWaitRetrace);
  VidBiosWrite(CellCopyChars, 4, 42, 8, "\x1A east \x1B", 0);
  VidSetOutputMethod(0);

  for (int i = 0; i < 16; ++i) {
    const char ch[2] = {static_cast<char>('A' + i), 0};
    VidBiosWrite(CellCopyAttr, 11, static_cast<int16_t>(i), 1, ch, static_cast<uint16_t>(i));
  }
  for (int i = 0; i < 8; ++i) {
    const char ch[2] = {static_cast<char>('a' + i), 0};
    // The background goes up to 7 only, 7Fh at the last column, which keeps bit 7, the blink bit,
    // clear.
    VidBiosWrite(CellCopyAttr, 12, static_cast<int16_t>(i), 1, ch,
                 static_cast<uint16_t>(i << 4 | 0x0F));
  }

  // The dots go down first: the masked run skips the odd columns and leaves them showing.
  VidBiosWrite(CellFillCells, 14, 0, 40, ".", 0x07);
  uint16_t xs[40];
  for (uint16_t& cell : xs) cell = 0x4F00 | 'X';
  // Bit 0 stands for column 0, so 5555h picks the even columns; 40 columns take two whole words
  // and 8 bits of the third.
  const uint16_t even_columns[3] = {0x5555, 0x5555, 0x5555};
  VidPutCells(xs, 14, 0, 40, even_columns, 0);

  VidSetCursorShape(VidCursorBlock);
  // The title moved the cursor, so its final place is set last.
  VidSetCursor(20, 10);
}
