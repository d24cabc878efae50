// The interrupt 10h handler: while the window system runs, every video BIOS call is answered
// in the terms of the current window. Cursor positions are the window's cursor in image
// coordinates, scrolling and writing change its image and show the change through its
// visible cells, and the screen size reported is the image's. Calls without a window meaning
// go on to the BIOS vector VidInit saved, never through SyInt, which is not re-entrant.
#include "attr.h"
#include "win_internal.h"

namespace {

void PassOn(RegBlock* regs) { SyCallIsr(VidBiosVectorSeg(), VidBiosVectorOff(), regs); }

int16_t Byte(uint8_t value) { return value; }

// CX is a 16-bit count; the cell writers take at most a line, so a larger count is the
// same as 32767.
int16_t Count(uint16_t cx) { return cx > 0x7FFF ? int16_t{0x7FFF} : static_cast<int16_t>(cx); }

// Pixel position of the current window's image (0, 0) added, 8 x 8 pixels a character.
void ToScreenPixels(int16_t* row, int16_t* col) {
  int16_t r0 = 0;
  int16_t c0 = 0;
  WinOrigin(&r0, &c0);
  *row = static_cast<int16_t>(*row + r0 * 8);
  *col = static_cast<int16_t>(*col + c0 * 8);
}

// A pixel's character cell, the division rounding toward minus infinity as a shift does.
int16_t PixelVisible(int16_t row, int16_t col) {
  return MaskTest(static_cast<int16_t>(row >> 3), static_cast<int16_t>(col >> 3));
}

}  // namespace

uint16_t WinBiosHandler(RegBlock* regs) {
  const uint8_t al = bus::Lo(regs->ax);
  const char ch = static_cast<char>(al);
  const uint16_t bl = bus::Lo(regs->bx);
  switch (bus::Hi(regs->ax)) {
    case 0x00:
      VidRecordMode(al);
      VidSetModeInfo(al);
      PassOn(regs);
      WinRedrawAll();
      break;
    case 0x01:
      VidRecordCursorType(regs->cx);
      PassOn(regs);
      break;
    case 0x02:
      WinSetCursor(Byte(bus::Hi(regs->dx)), Byte(bus::Lo(regs->dx)));
      WinPlaceCursor();
      break;
    case 0x03: {
      int16_t row = 0;
      int16_t col = 0;
      WinGetCursor(&row, &col);
      regs->dx = bus::Word(static_cast<uint8_t>(row), static_cast<uint8_t>(col));
      regs->cx = VidRecordedCursorType();
      break;
    }
    case 0x04:
      WinLightPen(regs);
      break;
    case 0x05:
      VidRecordPage(al);
      break;
    case 0x06:
      ImgScrollUp(regs);
      WinRefresh();
      break;
    case 0x07:
      ImgScrollDown(regs);
      WinRefresh();
      break;
    case 0x08: {
      // A cursor outside the image reads an empty cell rather than memory beyond it.
      int16_t row = 0;
      int16_t col = 0;
      WinGetCursor(&row, &col);
      const bool inside = row >= 0 && row < ImgRows() && col >= 0 && col < ImgCols();
      regs->ax = inside ? ImgReadCell(row, col) : uint16_t{0};
      break;
    }
    case 0x09:
      WinWriteCells(CellFillCells, Count(regs->cx), &ch, bl);
      break;
    case 0x0A:
      WinWriteCells(CellFillChars, Count(regs->cx), &ch, bl);
      break;
    case 0x0B:
      PassOn(regs);
      break;
    case 0x0C:
      WinWritePixel(static_cast<int16_t>(regs->dx), static_cast<int16_t>(regs->cx), al);
      break;
    case 0x0D:
      regs->ax = static_cast<uint16_t>(
          WinReadPixel(static_cast<int16_t>(regs->dx), static_cast<int16_t>(regs->cx)));
      break;
    case 0x0E:
      WinTeletype(CellFillChars, ch, bl);
      break;
    case 0x0F:
      regs->ax =
          bus::Word(static_cast<uint8_t>(ImgCols()), static_cast<uint8_t>(VidRecordedMode()));
      regs->bx = bus::Word(static_cast<uint8_t>(VidRecordedPage()), 0);
      regs->cx = static_cast<uint16_t>(ImgRows());
      break;
    case 0x13:
      WinWriteString(al, Byte(bus::Hi(regs->dx)), Byte(bus::Lo(regs->dx)), Count(regs->cx),
                     regs->es, regs->bp, bl);
      break;
    default:
      // 10h to 12h (palette, character generator, alternate select) and everything from
      // 14h up: answered with the registers unchanged, and nothing reaches the BIOS.
      break;
  }
  return 0;
}

void WinTeletype(CellOp op, char ch, uint16_t attr) {
  int16_t r = 0;
  int16_t c = 0;
  WinGetCursor(&r, &c);
  switch (ch) {
    case '\a':
      WinBell();
      break;
    case '\b':
      if (c > 0) --c;
      break;
    case '\n':
      ++r;
      break;
    case '\r':
      c = 0;
      break;
    default:
      WinWriteCells(op, 1, &ch, attr);
      ++c;
      break;
  }
  if (c >= ImgCols()) {
    c = 0;
    ++r;
  }
  if (r >= ImgRows()) {
    WinScrollLine();
    r = static_cast<int16_t>(ImgRows() - 1);
  }
  WinSetCursor(r, c);
  WinPlaceCursor();
}

void WinScrollLine() {
  RegBlock regs;
  regs.ax = 0x0601;
  regs.bx = bus::Word(static_cast<uint8_t>(AttrGetByte()), 0);
  regs.cx = 0;
  regs.dx = bus::Word(static_cast<uint8_t>(ImgRows() - 1), static_cast<uint8_t>(ImgCols() - 1));
  ImgScrollUp(&regs);
  WinRefresh();
}

void WinWriteString(int16_t mode, int16_t row, int16_t col, int16_t count, uint16_t seg,
                    uint16_t off, uint16_t attr) {
  int16_t saved_row = 0;
  int16_t saved_col = 0;
  WinGetCursor(&saved_row, &saved_col);
  WinSetCursor(row, col);
  for (int i = 0; i < count; ++i) {
    const char ch = static_cast<char>(bus::Peek8(seg, off++));
    if ((mode & 2) != 0) attr = bus::Peek8(seg, off++);
    WinTeletype(CellFillCells, ch, attr);
  }
  if ((mode & 1) == 0) {
    WinSetCursor(saved_row, saved_col);
    WinPlaceCursor();
  }
}

void WinLightPen(RegBlock* regs) {
  PassOn(regs);
  if (bus::Hi(regs->ax) == 0) return;
  if (MaskTest(Byte(bus::Hi(regs->dx)), Byte(bus::Lo(regs->dx))) == 0) {
    bus::SetHi(regs->ax, 0);
    return;
  }
  int16_t r0 = 0;
  int16_t c0 = 0;
  WinOrigin(&r0, &c0);
  regs->bx = static_cast<uint16_t>(regs->bx - c0 * 8);
  bus::SetHi(regs->cx, static_cast<uint8_t>(bus::Hi(regs->cx) - r0 * 8));
  regs->dx = static_cast<uint16_t>(regs->dx - (r0 * 256 + c0));
}

void WinWritePixel(int16_t row, int16_t col, int16_t colour) {
  if (WinScreenIsOn() == 0) return;
  ToScreenPixels(&row, &col);
  if (PixelVisible(row, col) == 0) return;
  RegBlock regs;
  regs.ax = bus::Word(0x0C, static_cast<uint8_t>(colour));
  regs.bx = 0;
  regs.cx = static_cast<uint16_t>(col);
  regs.dx = static_cast<uint16_t>(row);
  PassOn(&regs);
}

int16_t WinReadPixel(int16_t row, int16_t col) {
  ToScreenPixels(&row, &col);
  if (PixelVisible(row, col) == 0) return 0;
  RegBlock regs;
  regs.ax = 0x0D00;
  regs.cx = static_cast<uint16_t>(col);
  regs.dx = static_cast<uint16_t>(row);
  PassOn(&regs);
  return bus::Lo(regs.ax);
}
