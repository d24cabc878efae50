// Output that reaches the real screen past any hook on interrupt 10h: the cell writer
// through a visibility mask, the hardware cursor, and the writer used before the window
// system starts.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "str.h"
#include "sy_dos.h"
#include "vid.h"

namespace {

constexpr uint8_t kVideoInt = 0x10;
constexpr uint8_t kVRetrace = 0x08;
// The BIOS data area and the cursor word of page 0 in it (high byte row, low byte column).
constexpr uint16_t kBiosDataSeg = 0x0040;
constexpr uint16_t kPageZeroCursor = 0x0050;

// The mask words of one run: 255 cells starting at bit 15 touch 17 words.
constexpr unsigned kScratchWords = 17;
uint16_t mask_scratch[kScratchWords];

uint8_t Byte(int value) { return static_cast<uint8_t>(value); }

uint16_t WordAt(const uint16_t* p, unsigned index) {
  uint16_t word;
  std::memcpy(&word, p + index, sizeof word);
  return word;
}

// The saved vector called as an interrupt: flags pushed, far call.
void CallSaved(RegBlock* regs) { SyCallIsr(VidBiosVectorSeg(), VidBiosVectorOff(), regs); }

void SavedSetCursor(int row, int col) {
  RegBlock regs;
  regs.ax = 0x0200;
  regs.dx = bus::Word(Byte(row), Byte(col));
  CallSaved(&regs);
}

uint16_t SavedGetCursor() {
  RegBlock regs;
  regs.ax = 0x0300;
  CallSaved(&regs);
  return regs.dx;
}

// Two BIOS calls per visible cell, and the cursor put back where it was.
void PutCellsBios(const uint16_t* cells, int16_t row, int16_t col, unsigned count,
                  const uint16_t* mask, unsigned bit) {
  const uint16_t saved = SavedGetCursor();
  for (unsigned i = 0; i < count; ++i) {
    const unsigned n = bit + i;
    if ((WordAt(mask, n / 16) >> (n % 16) & 1) == 0) continue;
    const uint16_t cell = WordAt(cells, i);
    SavedSetCursor(row, col + static_cast<int>(i));
    RegBlock regs;
    regs.ax = bus::Word(0x09, bus::Lo(cell));
    regs.bx = bus::Word(0, bus::Hi(cell));
    regs.cx = 1;
    CallSaved(&regs);
  }
  RegBlock regs;
  regs.ax = 0x0200;
  regs.dx = saved;
  CallSaved(&regs);
}

// Word by word through the mask: a fully visible word is one block move, and a word's
// inner loop ends as soon as no visible cell is left in it.
void PutCellsDirect(const uint16_t* cells, int16_t row, int16_t col, unsigned count,
                    const uint16_t* mask, unsigned bit) {
  const unsigned words = (count + bit + 15) / 16;
  std::memcpy(mask_scratch, mask, words * sizeof(uint16_t));
  const uint16_t seg = VidSegment();
  const int base = (row * VidScreenCols() + col) * 2;
  auto put = [&](unsigned first, unsigned n) {
    FarPut(seg, static_cast<uint16_t>(base + static_cast<int>(first) * 2), cells + first,
           static_cast<uint16_t>(n * 2));
  };
  // The colour adapter shows disturbance when its memory is written during the display;
  // the wait is for the start of a vertical retrace, once per run.
  if ((VidGetOutputMethod() & VidWaitRetrace) != 0 && seg == VidColourSeg) {
    while ((SyInPort(VidStatusPort) & kVRetrace) == 0) {}
  }
  unsigned done = 0;
  for (unsigned w = 0; w < words; ++w) {
    unsigned bits = mask_scratch[w];
    unsigned span = 16;
    if (w == 0) {
      bits >>= bit;
      span -= bit;
    }
    span = std::min(span, count - done);
    if (mask_scratch[w] == 0xFFFF) {
      put(done, span);
    } else {
      for (unsigned i = 0; i < span && bits != 0; ++i, bits >>= 1) {
        if ((bits & 1) != 0) put(done + i, 1);
      }
    }
    done += span;
  }
}

void BiosSetCursor(int16_t row, uint8_t col) {
  RegBlock regs;
  regs.ax = 0x0200;
  regs.dx = bus::Word(Byte(row), col);
  SyInt(kVideoInt, &regs);
}

void BiosWriteAtCursor(uint8_t function, uint8_t ch, uint8_t attr, uint16_t count) {
  RegBlock regs;
  regs.ax = bus::Word(function, ch);
  regs.bx = bus::Word(0, attr);
  regs.cx = count;
  SyInt(kVideoInt, &regs);
}

}  // namespace

void VidPutCells(const uint16_t* cells, int16_t row, int16_t col, int16_t count,
                 const uint16_t* mask, int16_t bit) {
  const unsigned n = static_cast<unsigned>(count) & 255;
  if (n == 0) return;
  if (cells == nullptr || mask == nullptr) bus::Fault("VidPutCells was given no cells or no mask");
  const unsigned first = static_cast<unsigned>(bit) & 15;
  if ((VidGetOutputMethod() & VidViaBios) != 0) {
    PutCellsBios(cells, row, col, n, mask, first);
  } else {
    PutCellsDirect(cells, row, col, n, mask, first);
  }
}

// The print engine places the cursor after every run of text. While the saved vector is still
// the one the BIOS set up, the call would reach the BIOS alone, and its function 02h for page
// 0 does nothing but record the position in page 0's cursor word of its data area, from which
// the adapter's cursor is shown: that word is written here, past the machine's entry and
// dispatch. A vector that anything else took gets the real call.
void VidSetCursorRaw(int16_t row, int16_t col) {
  if (bus::FarPtr{VidBiosVectorSeg(), VidBiosVectorOff()} == bus::StartVector(kVideoInt)) {
    bus::Poke16(kBiosDataSeg, kPageZeroCursor, bus::Word(Byte(row), Byte(col)));
    return;
  }
  SavedSetCursor(row, col);
}

void VidGetCursorRaw(int16_t* row, int16_t* col) {
  const uint16_t dx = SavedGetCursor();
  *row = bus::Hi(dx);
  *col = bus::Lo(dx);
}

static_assert(std::is_same_v<decltype(&VidBiosWrite), CellWriter>,
              "VidBiosWrite is the print engine's writer before the window system starts");

// The cursor column lives in DL, so it is an 8-bit quantity throughout; what happens past
// the last column is the BIOS's business.
void VidBiosWrite(CellOp op, int16_t row, int16_t col, int16_t count, const char* text,
                  uint16_t attr) {
  uint8_t column = Byte(col);
  BiosSetCursor(row, column);
  const unsigned n = static_cast<unsigned>(count) & 255;
  if (n == 0) return;
  const uint8_t a = Byte(attr);
  const unsigned kind = static_cast<unsigned>(op) & 7;
  if (kind >= 1 && kind <= 4 && text == nullptr) bus::Fault("VidBiosWrite was given no text");
  auto ch = [text](unsigned i) { return static_cast<uint8_t>(text[i]); };
  switch (kind) {
    case CellRecolour:
      for (unsigned i = 0; i < n; ++i) {
        RegBlock regs;
        regs.ax = 0x0800;
        SyInt(kVideoInt, &regs);
        BiosWriteAtCursor(0x09, bus::Lo(regs.ax), a, 1);
        BiosSetCursor(row, ++column);
      }
      break;
    case CellFillChars:
    case CellFillCells:
      BiosWriteAtCursor(kind == CellFillChars ? 0x0A : 0x09, ch(0), a, static_cast<uint16_t>(n));
      BiosSetCursor(row, Byte(column + static_cast<int>(n)));
      break;
    case CellCopyChars:
    case CellCopyAttr:
      for (unsigned i = 0; i < n; ++i) {
        BiosWriteAtCursor(kind == CellCopyChars ? 0x0A : 0x09, ch(i), a, 1);
        BiosSetCursor(row, ++column);
      }
      break;
    default:
      break;
  }
}
