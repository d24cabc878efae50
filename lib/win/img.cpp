// Screen images: a window's cells in a far block, read and changed through a near copy of
// one row, so that a run of writes to one row costs one far copy in and one out.
#include <cstring>

#include "str.h"
#include "sy_err.h"
#include "win.h"
#include "win_state.h"

namespace {

constexpr uint32_t kFarBlockMax = 65520;
constexpr uint16_t kBlank = 0x20;

uint16_t* RowBuffer(ScreenImage* image) { return reinterpret_cast<uint16_t*>(image + 1); }

uint16_t RowBytes(const ScreenImage* image) { return static_cast<uint16_t>(image->cols * 2); }

// Far offset of cell (row, col); the whole image lies inside one block of at most 65520
// bytes, so the sum never wraps.
uint16_t CellOff(const ScreenImage* image, int row, int col) {
  return static_cast<uint16_t>(image->far_off + 2 * (row * image->cols + col));
}

uint16_t Blank(uint16_t attr) { return static_cast<uint16_t>(((attr & 0xFF) << 8) | kBlank); }

uint16_t WithChar(uint16_t cell, char ch) {
  return static_cast<uint16_t>((cell & 0xFF00) | static_cast<uint8_t>(ch));
}

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// The rectangle of a scroll call, brought inside the image the way the BIOS does it.
struct ScrollBox {
  int top, left, height, width, lines, keep;
  uint16_t blank;
};

ScrollBox Box(const ScreenImage* image, const RegBlock* regs) {
  ScrollBox b{};
  b.top = Clamp(bus::Hi(regs->cx), 0, image->rows - 1);
  b.left = Clamp(bus::Lo(regs->cx), 0, image->cols - 1);
  b.height = bus::Hi(regs->dx) - b.top + 1;
  b.height = b.height < 1 ? 1 : Clamp(b.height, 1, image->rows - b.top);
  b.width = bus::Lo(regs->dx) - b.left + 1;
  b.width = b.width < 1 ? 1 : Clamp(b.width, 1, image->cols - b.left);
  b.lines = bus::Lo(regs->ax);
  if (b.lines == 0 || b.lines > b.height) b.lines = b.height;
  b.keep = b.height - b.lines;
  b.blank = Blank(bus::Hi(regs->bx));
  return b;
}

void MoveCells(const ScreenImage* image, int to_row, int from_row, int col, int count) {
  FarMove(image->far_seg, CellOff(image, to_row, col), image->far_seg,
          CellOff(image, from_row, col), static_cast<uint16_t>(2 * count));
}

void FillCells(const ScreenImage* image, int row, int col, int count, uint16_t cell) {
  FarFillW(image->far_seg, CellOff(image, row, col), cell, static_cast<uint16_t>(count));
}

// Whole rows are one block move and one fill; a narrower box goes row by row. up moves the
// kept rows towards the top.
void Scroll(const RegBlock* regs, bool up) {
  ImgFlush();
  ScreenImage* const image = win::state.image;
  const ScrollBox b = Box(image, regs);
  const int kept_from = up ? b.top + b.lines : b.top;
  const int kept_to = up ? b.top : b.top + b.lines;
  const int blank_from = up ? b.top + b.keep : b.top;
  if (b.width == image->cols) {
    if (b.keep > 0) MoveCells(image, kept_to, kept_from, 0, b.keep * image->cols);
    FillCells(image, blank_from, 0, b.lines * image->cols, b.blank);
    return;
  }
  // Row by row in the order that reads every source row before it is overwritten.
  for (int i = 0; i < b.keep; ++i) {
    const int k = up ? i : b.keep - 1 - i;
    MoveCells(image, kept_to + k, kept_from + k, b.left, b.width);
  }
  for (int i = 0; i < b.lines; ++i) FillCells(image, blank_from + i, b.left, b.width, b.blank);
}

}  // namespace

ScreenImage* ImgCreate(int16_t rows, int16_t cols, uint16_t attr) {
  if (rows < 1 || cols < 1) return nullptr;
  const uint32_t bytes = uint32_t{static_cast<uint16_t>(rows)} * static_cast<uint16_t>(cols) * 2;
  auto* image = static_cast<ScreenImage*>(
      SyAlloc(static_cast<uint16_t>(sizeof(ScreenImage) + 2 * static_cast<size_t>(cols))));
  uint16_t seg = 0;
  uint16_t off = 0;
  if (bytes > kFarBlockMax || SyFarAlloc(bytes, &seg, &off) != 0) {
    SyFree(image);
    return nullptr;
  }
  image->rows = rows;
  image->cols = cols;
  image->cached_row = -1;
  image->dirty = 0;
  image->far_seg = seg;
  image->far_off = off;
  FarFillW(seg, off, Blank(attr), static_cast<uint16_t>(bytes / 2));
  return image;
}

void ImgDestroy(ScreenImage* image) {
  if (image == nullptr) return;
  if (win::state.image == image) win::state.image = nullptr;
  SyFarFree(image->far_seg, image->far_off);
  SyFree(image);
}

ScreenImage* ImgSelect(ScreenImage* image) {
  ScreenImage* const previous = win::state.image;
  win::state.image = image;
  return previous;
}

int16_t ImgRows() { return win::state.image != nullptr ? win::state.image->rows : int16_t{0}; }
int16_t ImgCols() { return win::state.image != nullptr ? win::state.image->cols : int16_t{0}; }

uint16_t* ImgRow(int16_t row) {
  ScreenImage* const image = win::state.image;
  if (image->cached_row == row) return RowBuffer(image);
  ImgFlush();
  FarGet(RowBuffer(image), image->far_seg, CellOff(image, row, 0), RowBytes(image));
  image->cached_row = row;
  return RowBuffer(image);
}

void ImgFlush() {
  ScreenImage* const image = win::state.image;
  if (image == nullptr) return;
  if (image->dirty != 0 && image->cached_row >= 0) {
    FarPut(image->far_seg, CellOff(image, image->cached_row, 0), RowBuffer(image), RowBytes(image));
  }
  image->cached_row = -1;
  image->dirty = 0;
}

uint16_t* ImgWrite(CellOp op, int16_t row, int16_t col, int16_t count, const char* text,
                   uint16_t attr) {
  uint16_t* const p = ImgRow(row) + col;
  const uint16_t high = static_cast<uint16_t>((attr & 0xFF) << 8);
  // One loop for each operation: every cell of a run takes the same one, and a choice per
  // cell cost more than the cell.
  switch (op) {
    case CellRecolour:
      for (int i = 0; i < count; ++i) p[i] = static_cast<uint16_t>((p[i] & 0x00FF) | high);
      break;
    case CellFillChars:
      for (int i = 0; i < count; ++i) p[i] = WithChar(p[i], text[0]);
      break;
    case CellFillCells:
      for (int i = 0; i < count; ++i) p[i] = WithChar(high, text[0]);
      break;
    case CellCopyChars:
      for (int i = 0; i < count; ++i) p[i] = WithChar(p[i], text[i]);
      break;
    case CellCopyAttr:
      for (int i = 0; i < count; ++i) p[i] = WithChar(high, text[i]);
      break;
    default:
      break;
  }
  win::state.image->dirty = 1;
  return p;
}

uint16_t ImgReadCell(int16_t row, int16_t col) { return ImgRow(row)[col]; }

void ImgScrollUp(const RegBlock* regs) { Scroll(regs, true); }
void ImgScrollDown(const RegBlock* regs) { Scroll(regs, false); }
