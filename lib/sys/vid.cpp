// The video state, and the calls of the video BIOS through the interrupt vector.
#include "vid.h"

#include "attr.h"
#include "sy_dos.h"
#include "sy_state.h"

namespace {

constexpr uint8_t kVideoInt = 0x10;

constexpr int16_t kScreenRows = 25;

// BIOS cursor types (start scan line high, end line low; 2000h hides the cursor) for the
// 8-line cells of the colour adapter and the 14-line cells of the monochrome one.
constexpr int16_t kShapeCount = 6;
constexpr uint16_t kShapes[2][kShapeCount] = {
    {0x2000, 0x0707, 0x0607, 0x0507, 0x0007, 0x0404},
    {0x2000, 0x0D0D, 0x0C0D, 0x090D, 0x000D, 0x0707},
};

RegBlock Function(uint8_t ah, uint8_t al = 0) {
  RegBlock regs;
  regs.ax = bus::Word(ah, al);
  return regs;
}

uint8_t Byte(int value) { return static_cast<uint8_t>(value); }

}  // namespace

int16_t VidGetMode() {
  RegBlock regs = Function(0x0F);
  SyInt(kVideoInt, &regs);
  return bus::Lo(regs.ax);
}

int16_t VidTextCols() {
  RegBlock regs = Function(0x0F);
  SyInt(kVideoInt, &regs);
  return bus::Hi(regs.ax);
}

int16_t VidTextRows() {
  RegBlock regs = Function(0x0F);
  regs.cx = kScreenRows;
  SyInt(kVideoInt, &regs);
  return static_cast<int16_t>(regs.cx);
}

void VidGetCursor(int16_t* row, int16_t* col) {
  RegBlock regs = Function(0x03);
  regs.bx = bus::Word(Byte(sys::state.cursor_page), 0);
  SyInt(kVideoInt, &regs);
  *row = bus::Hi(regs.dx);
  *col = bus::Lo(regs.dx);
}

void VidSetCursor(int16_t row, int16_t col) {
  if (row == -1 || col == -1) {
    int16_t now_row;
    int16_t now_col;
    VidGetCursor(&now_row, &now_col);
    if (row == -1) row = now_row;
    if (col == -1) col = now_col;
  }
  RegBlock regs = Function(0x02);
  regs.bx = bus::Word(Byte(sys::state.cursor_page), 0);
  regs.dx = bus::Word(Byte(row), Byte(col));
  SyInt(kVideoInt, &regs);
}

// The BIOS takes a line count of 0 as "blank the whole window", which is also what more
// lines than the window has should do.
void VidScroll(int16_t top, int16_t left, int16_t height, int16_t width, int16_t lines) {
  uint8_t function = 0x06;
  int count = lines;
  if (count < 0) {
    function = 0x07;
    count = -count;
  }
  if (count > height) count = 0;
  RegBlock regs = Function(function, Byte(count));
  regs.bx = bus::Word(Byte(AttrGetByte()), 0);
  regs.cx = bus::Word(Byte(top), Byte(left));
  regs.dx = bus::Word(Byte(top + height - 1), Byte(left + width - 1));
  SyInt(kVideoInt, &regs);
}

void VidScrollAll(int16_t lines) { VidScroll(0, 0, VidTextRows(), VidTextCols(), lines); }

void VidClear() {
  VidScrollAll(0);
  VidSetCursor(0, 0);
}

int16_t VidSetCursorShape(int16_t shape) {
  if (shape < 0) return sys::state.cursor_shape;
  shape = static_cast<int16_t>(shape % kShapeCount);
  const int table = VidGetMode() == 7 ? 1 : 0;
  RegBlock regs = Function(0x01);
  regs.cx = kShapes[table][shape];
  SyInt(kVideoInt, &regs);
  const int16_t before = sys::state.cursor_shape;
  sys::state.cursor_shape = shape;
  return before;
}

int16_t VidGetPage() { return sys::state.cursor_page; }

int16_t VidSetPage(int16_t page) {
  const int16_t before = sys::state.cursor_page;
  sys::state.cursor_page = page;
  RegBlock regs = Function(0x05, Byte(page));
  SyInt(kVideoInt, &regs);
  return before;
}

void VidInit() {
  RegBlock state = Function(0x0F);
  SyInt(kVideoInt, &state);
  sys::state.recorded_mode = bus::Lo(state.ax);
  sys::state.recorded_page = bus::Hi(state.bx);
  VidSetModeInfo(sys::state.recorded_mode);
  RegBlock cursor = Function(0x03);
  cursor.bx = bus::Word(bus::Hi(state.bx), 0);
  SyInt(kVideoInt, &cursor);
  sys::state.recorded_cursor_type = cursor.cx;
  uint16_t seg;
  uint16_t off;
  SyGetVect(kVideoInt, &seg, &off);
  VidSetBiosVector(seg, off);
}

int16_t VidRecordedMode() { return sys::state.recorded_mode; }
void VidRecordMode(int16_t mode) { sys::state.recorded_mode = mode; }
uint16_t VidRecordedCursorType() { return sys::state.recorded_cursor_type; }
void VidRecordCursorType(uint16_t cx) { sys::state.recorded_cursor_type = cx; }
int16_t VidRecordedPage() { return sys::state.recorded_page; }
void VidRecordPage(int16_t page) { sys::state.recorded_page = page; }

int16_t VidSetOutputMethod(int16_t method) {
  const int16_t before = sys::state.output_method;
  sys::state.output_method = method;
  return before;
}

int16_t VidGetOutputMethod() { return sys::state.output_method; }

// Video memory does not hold text cells in the graphics modes, so the cell writer must go
// through the BIOS there; nothing sets the method back when a text mode returns.
void VidSetModeInfo(int16_t mode) {
  if (mode == 7) {
    sys::state.video_seg = VidMonoSeg;
  } else {
    sys::state.video_seg = VidColourSeg;
    if (static_cast<uint16_t>(mode) > 3) sys::state.output_method = VidViaBios;
  }
  sys::state.screen_cols = (mode & 2) != 0 ? 80 : 40;
}

uint16_t VidSegment() { return sys::state.video_seg; }

void VidSetBiosVector(uint16_t seg, uint16_t off) {
  sys::state.bios_seg = seg;
  sys::state.bios_off = off;
}

uint16_t VidBiosVectorSeg() { return sys::state.bios_seg; }
uint16_t VidBiosVectorOff() { return sys::state.bios_off; }

int16_t VidScreenCols() { return sys::state.screen_cols; }
int16_t VidScreenRows() { return kScreenRows; }
