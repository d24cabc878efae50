#include "bios_video.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "bios_data.h"
#include "machine.h"
#include "memory_map.h"

namespace pc {

// What a mode number means to the adapter.
struct VideoMode {
  uint8_t number;
  bool text;
  uint8_t columns;
  uint16_t seg;
  uint16_t page_bytes;  // a text page; the whole pixel memory in graphics modes
  uint8_t pages;
  uint16_t memory_bytes;   // the adapter's memory, which repeats across its segment
  uint8_t bits_per_pixel;  // graphics modes
  uint8_t crt_mode_reg;    // what the BIOS writes into the mode control register
};

namespace {

constexpr uint16_t kBda = map::kBiosDataSeg;

// The colour adapter's 16 KB hold eight 40-column or four 80-column text pages, or one
// picture; the monochrome adapter's 4 KB hold one 80-column page.
constexpr std::array<VideoMode, 8> kModes = {{
    {0, true, 40, map::kColourTextSeg, 0x0800, 8, 0x4000, 0, 0x2C},
    {1, true, 40, map::kColourTextSeg, 0x0800, 8, 0x4000, 0, 0x28},
    {2, true, 80, map::kColourTextSeg, 0x1000, 4, 0x4000, 0, 0x2D},
    {3, true, 80, map::kColourTextSeg, 0x1000, 4, 0x4000, 0, 0x29},
    {4, false, 40, map::kColourTextSeg, 0x4000, 1, 0x4000, 2, 0x2A},
    {5, false, 40, map::kColourTextSeg, 0x4000, 1, 0x4000, 2, 0x2E},
    {6, false, 80, map::kColourTextSeg, 0x4000, 1, 0x4000, 1, 0x1E},
    {7, true, 80, map::kMonoTextSeg, 0x1000, 1, 0x1000, 0, 0x29},
}};
static_assert(kModes.size() == 8);

constexpr uint16_t kColourCursor = 0x0607;
constexpr uint16_t kMonoCursor = 0x0C0D;

// CGA pixel memory: even scan lines from offset 0, odd ones from 2000h, 80 bytes a line;
// a character cell is 8 scan lines high.
constexpr uint16_t kOddBank = 0x2000;
constexpr int kBytesPerLine = 80;
constexpr int kPixelRows = 200;
constexpr int kCellLines = 8;

// One frame of the colour adapter at 60 Hz: 262 scan lines, of which 200 carry the picture
// and 16, from line 224 on, the vertical sync; of a line's 912 dot clocks 640 are visible.
constexpr uint64_t kFrameNs = 1'000'000'000 / 60;
constexpr uint64_t kFrameLines = 262;
constexpr uint64_t kVisibleLines = 200;
constexpr uint64_t kVSyncFirst = 224;
constexpr uint64_t kVSyncLines = 16;
constexpr uint64_t kLineClocks = 912;
constexpr uint64_t kVisibleClocks = 640;

// The bell: the tone a PC's BIOS sounds, divisor 1331 (about 896 Hz), for a tenth of a
// second, timed on the host's clock so that a test host pays no real time for it.
constexpr uint16_t kBellDivisor = 1331;
constexpr uint64_t kBellNs = 100'000'000;
constexpr uint8_t kSpeakerBits = 0x03;  // timer gate and speaker data of port 61h

uint16_t LineOffset(int y) {
  return static_cast<uint16_t>((y & 1) * kOddBank + (y >> 1) * kBytesPerLine);
}

int Columns() { return bus::Peek16(kBda, bda::kColumns); }
int Rows() { return bus::Peek8(kBda, bda::kRows) + 1; }
uint8_t ActivePage() { return bus::Peek8(kBda, bda::kActivePage); }

// The data area holds a cursor for eight pages; higher page numbers fold onto them.
uint8_t Page(uint8_t bh) { return static_cast<uint8_t>(bh & 7); }

}  // namespace

// The lines at which the vertical state of the status register changes within a frame:
// the picture ends, the retrace starts, the retrace ends; a new frame starts the picture.
constexpr std::array<uint64_t, 3> kPhaseLines = {kVisibleLines, kVSyncFirst,
                                                 kVSyncFirst + kVSyncLines};

uint64_t RetracePhaseAt(uint64_t monotonic_ns) {
  const uint64_t line = (monotonic_ns % kFrameNs) * kFrameLines / kFrameNs;
  const auto part = std::count_if(kPhaseLines.begin(), kPhaseLines.end(),
                                  [line](uint64_t first) { return line >= first; });
  return monotonic_ns / kFrameNs * (kPhaseLines.size() + 1) + static_cast<uint64_t>(part);
}

uint64_t NextRetraceEdgeNs(uint64_t monotonic_ns) {
  const uint64_t frame_start = monotonic_ns - monotonic_ns % kFrameNs;
  for (const uint64_t first : kPhaseLines) {
    // The first nanosecond whose line is `first`, as RetracePhaseAt computes lines.
    const uint64_t at = frame_start + (first * kFrameNs + kFrameLines - 1) / kFrameLines;
    if (at > monotonic_ns) return at;
  }
  return frame_start + kFrameNs;
}

uint8_t ColourStatusAt(uint64_t monotonic_ns) {
  const uint64_t scaled = (monotonic_ns % kFrameNs) * kFrameLines;
  const uint64_t line = scaled / kFrameNs;
  const uint64_t in_line = scaled % kFrameNs;  // a line's time, in units of kFrameNs
  const bool horizontal_blank = in_line * kLineClocks >= kFrameNs * kVisibleClocks;
  uint8_t status = 0;
  if (line >= kVisibleLines || horizontal_blank) status |= kStatusNoDisplay;
  if (line >= kVSyncFirst && line < kVSyncFirst + kVSyncLines) status |= kStatusVRetrace;
  return status;
}

BiosVideo::BiosVideo(Machine& machine) : machine_(machine) {
  machine_.SetVector(0x10, machine_.RomRoutine([this](bus::Cpu& cpu) {
    Dispatch(cpu);
    return bus::Next::Return;
  }));
  machine_.MapPort(
      kColourStatusPort, [this] { return ColourStatusAt(ReadStatusClock()); }, nullptr);
  // The monochrome adapter has no vertical retrace bit; its bit 0 follows the lines.
  machine_.MapPort(
      kMonoStatusPort,
      [this] { return static_cast<uint8_t>(ColourStatusAt(ReadStatusClock()) & kStatusNoDisplay); },
      nullptr);
  SetMode(machine_.host().Colour() ? 3 : 7);
}

// A program that reads the status register looks at time: it may wait for the retrace.
// Its horizontal blanking, a line long, is too short to wait on and does not count.
uint64_t BiosVideo::ReadStatusClock() {
  const uint64_t now_ns = machine_.host().MonotonicNs();
  machine_.SawRetrace(RetracePhaseAt(now_ns), NextRetraceEdgeNs(now_ns));
  return now_ns;
}

const VideoMode* BiosVideo::CurrentMode() const {
  const uint8_t mode = bus::Peek8(kBda, bda::kVideoMode);
  return mode < kModes.size() ? &kModes[mode] : nullptr;
}

void BiosVideo::Dispatch(bus::Cpu& cpu) {
  bus::Regs& r = cpu.r;
  const uint8_t al = bus::Lo(r.ax);
  const uint8_t bh = bus::Hi(r.bx);
  switch (bus::Hi(r.ax)) {
    case 0x00:
      SetMode(al);
      break;
    case 0x01:
      bus::Poke16(kBda, bda::kCursorType, r.cx);
      break;
    case 0x02:
      SetCursor(Page(bh), {bus::Hi(r.dx), bus::Lo(r.dx)});
      break;
    case 0x03: {
      const Cursor at = GetCursor(Page(bh));
      r.dx = bus::Word(at.row, at.col);
      r.cx = bus::Peek16(kBda, bda::kCursorType);
      break;
    }
    case 0x04:  // light pen: there is none, so it is never triggered
      bus::SetHi(r.ax, 0);
      break;
    case 0x05:
      if (const VideoMode* mode = CurrentMode(); mode != nullptr && al < mode->pages) {
        bus::Poke8(kBda, bda::kActivePage, al);
        bus::Poke16(kBda, bda::kPageStart, static_cast<uint16_t>(al * mode->page_bytes));
      }
      break;
    case 0x06:
    case 0x07:
      Scroll(r, bus::Hi(r.ax) == 0x06, ActivePage());
      break;
    case 0x08:
      if (const VideoMode* mode = CurrentMode(); mode != nullptr && mode->text) {
        const Cursor at = GetCursor(Page(bh));
        r.ax = ReadCell(*mode, Page(bh), static_cast<uint32_t>(at.row * Columns() + at.col));
      } else {
        r.ax = 0;  // no character generator to match pixels against
      }
      break;
    case 0x09:
    case 0x0A:
      WriteAtCursor(r, bus::Hi(r.ax) == 0x09);
      break;
    case 0x0B:
      SetPalette(r);
      break;
    case 0x0C:
      WritePixel(r);
      break;
    case 0x0D:
      bus::SetLo(r.ax, ReadPixel(r));
      break;
    case 0x0E:
      Teletype(Page(bh), al, false, 0);
      break;
    case 0x0F:
      r.ax = bus::Word(static_cast<uint8_t>(Columns()), bus::Peek8(kBda, bda::kVideoMode));
      bus::SetHi(r.bx, ActivePage());
      break;
    case 0x13:
      WriteString(r);
      break;
    default:
      break;
  }
}

void BiosVideo::SetMode(uint8_t number) {
  if (number >= kModes.size()) return;
  const VideoMode& mode = kModes[number];
  bus::Poke8(kBda, bda::kVideoMode, number);
  bus::Poke16(kBda, bda::kColumns, mode.columns);
  bus::Poke16(kBda, bda::kPageSize, mode.page_bytes);
  bus::Poke16(kBda, bda::kPageStart, 0);
  for (uint8_t page = 0; page < 8; ++page) SetCursor(page, {0, 0});
  bus::Poke16(kBda, bda::kCursorType, number == 7 ? kMonoCursor : kColourCursor);
  bus::Poke8(kBda, bda::kActivePage, 0);
  bus::Poke16(kBda, bda::kCrtPort, number == 7 ? 0x3B4 : 0x3D4);
  bus::Poke8(kBda, bda::kCrtModeReg, mode.crt_mode_reg);
  bus::Poke8(kBda, bda::kPalette, number == 6 ? 0x3F : 0x30);
  bus::Poke8(kBda, bda::kRows, 24);
  // Text memory is cleared to blanks in light grey on black, pixel memory to colour 0.
  if (mode.text) {
    for (uint32_t cell = 0; cell < mode.memory_bytes / 2u; ++cell) {
      bus::Poke16(mode.seg, static_cast<uint16_t>(cell * 2), 0x0720);
    }
  } else {
    std::memset(bus::At(mode.seg, 0), 0, mode.memory_bytes);
  }
}

BiosVideo::Cursor BiosVideo::GetCursor(uint8_t page) const {
  const uint16_t word = bus::Peek16(kBda, static_cast<uint16_t>(bda::kCursorPos + 2 * page));
  return {bus::Hi(word), bus::Lo(word)};
}

void BiosVideo::SetCursor(uint8_t page, Cursor at) {
  bus::Poke16(kBda, static_cast<uint16_t>(bda::kCursorPos + 2 * page), bus::Word(at.row, at.col));
}

uint16_t BiosVideo::CellOffset(const VideoMode& mode, uint8_t page, uint32_t cell) const {
  return static_cast<uint16_t>((uint32_t{page} * mode.page_bytes + cell * 2) % mode.memory_bytes);
}

uint16_t BiosVideo::ReadCell(const VideoMode& mode, uint8_t page, uint32_t cell) const {
  return bus::Peek16(mode.seg, CellOffset(mode, page, cell));
}

void BiosVideo::WriteCell(const VideoMode& mode, uint8_t page, uint32_t cell, uint16_t word) {
  bus::Poke16(mode.seg, CellOffset(mode, page, cell), word);
}

void BiosVideo::WriteChar(const VideoMode& mode, uint8_t page, uint32_t cell, uint8_t ch) {
  bus::Poke8(mode.seg, CellOffset(mode, page, cell), ch);
}

// Functions 09h and 0Ah: CX cells from the cursor on, running on past the end of the row as
// the BIOS's write does; the cursor stays. In graphics modes there is no character
// generator to draw with, so nothing is written.
void BiosVideo::WriteAtCursor(const bus::Regs& r, bool with_attr) {
  const VideoMode* mode = CurrentMode();
  if (mode == nullptr || !mode->text) return;
  const uint8_t page = Page(bus::Hi(r.bx));
  const Cursor at = GetCursor(page);
  const uint32_t start = static_cast<uint32_t>(at.row * Columns() + at.col);
  // More cells than the memory holds would only write the same cells again.
  const uint32_t count = std::min<uint32_t>(r.cx, mode->memory_bytes / 2u);
  const uint8_t ch = bus::Lo(r.ax);
  for (uint32_t i = 0; i < count; ++i) {
    if (with_attr) {
      WriteCell(*mode, page, start + i, bus::Word(bus::Lo(r.bx), ch));
    } else {
      WriteChar(*mode, page, start + i, ch);
    }
  }
}

// Functions 06h and 07h: the window is cut to the screen; AL = 0, or more lines than the
// window has, blanks all of it.
void BiosVideo::Scroll(const bus::Regs& r, bool up, uint8_t page) {
  const VideoMode* mode = CurrentMode();
  if (mode == nullptr) return;
  const int top = bus::Hi(r.cx);
  const int left = bus::Lo(r.cx);
  const int bottom = std::min<int>(bus::Hi(r.dx), Rows() - 1);
  const int right = std::min<int>(bus::Lo(r.dx), Columns() - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  uint8_t lines = bus::Lo(r.ax);
  if (lines == 0 || lines > height) lines = static_cast<uint8_t>(height);
  if (mode->text) {
    ScrollText(*mode, page, up, lines, bus::Hi(r.bx), top, left, bottom, right);
  } else {
    ScrollPixels(*mode, up, lines, bus::Hi(r.bx), top, left, bottom, right);
  }
}

void BiosVideo::ScrollText(const VideoMode& mode, uint8_t page, bool up, uint8_t lines,
                           uint8_t blank_attr, int top, int left, int bottom, int right) {
  const int cols = Columns();
  const int keep = bottom - top + 1 - lines;
  auto cell = [cols](int row, int col) { return static_cast<uint32_t>(row * cols + col); };
  for (int i = 0; i < keep; ++i) {
    const int to = up ? top + i : bottom - i;
    const int from = up ? to + lines : to - lines;
    for (int col = left; col <= right; ++col) {
      WriteCell(mode, page, cell(to, col), ReadCell(mode, page, cell(from, col)));
    }
  }
  const uint16_t blank = bus::Word(blank_attr, ' ');
  for (int i = 0; i < lines; ++i) {
    const int row = up ? bottom - i : top + i;
    for (int col = left; col <= right; ++col) WriteCell(mode, page, cell(row, col), blank);
  }
}

// In graphics modes a character row is 8 scan lines and a column 8 pixels; BH is the byte
// the uncovered pixel memory is filled with.
void BiosVideo::ScrollPixels(const VideoMode& mode, bool up, uint8_t lines, uint8_t fill, int top,
                             int left, int bottom, int right) {
  const int cell_bytes = mode.bits_per_pixel;  // 8 pixels of 1 or 2 bits
  const size_t span = static_cast<size_t>((right - left + 1) * cell_bytes);
  const int keep = bottom - top + 1 - lines;
  auto at = [&](int row, int line) {
    return bus::At(mode.seg,
                   static_cast<uint16_t>(LineOffset(row * kCellLines + line) + left * cell_bytes));
  };
  for (int i = 0; i < keep; ++i) {
    const int to = up ? top + i : bottom - i;
    const int from = up ? to + lines : to - lines;
    for (int line = 0; line < kCellLines; ++line) std::memmove(at(to, line), at(from, line), span);
  }
  for (int i = 0; i < lines; ++i) {
    const int row = up ? bottom - i : top + i;
    for (int line = 0; line < kCellLines; ++line) std::memset(at(row, line), fill, span);
  }
}

// Teletype output: bell, backspace (never past column 0, nothing erased), line feed and
// carriage return act; anything else is written at the cursor, which moves on, wrapping at
// the end of the row and scrolling the page at the bottom. The new bottom line takes the
// attribute found at the cursor, as the BIOS does.
void BiosVideo::Teletype(uint8_t page, uint8_t ch, bool with_attr, uint8_t attr) {
  const VideoMode* mode = CurrentMode();
  if (mode == nullptr) return;
  const int cols = Columns();
  const int rows = Rows();
  const Cursor at = GetCursor(page);
  int row = at.row;
  int col = at.col;
  switch (ch) {
    case 0x07:
      Bell();
      return;
    case 0x08:
      if (col > 0) --col;
      break;
    case 0x0A:
      ++row;
      break;
    case 0x0D:
      col = 0;
      break;
    default:
      if (mode->text) {
        const uint32_t cell = static_cast<uint32_t>(row * cols + col);
        if (with_attr) {
          WriteCell(*mode, page, cell, bus::Word(attr, ch));
        } else {
          WriteChar(*mode, page, cell, ch);
        }
      }
      ++col;
      break;
  }
  if (col >= cols) {
    col = 0;
    ++row;
  }
  if (row >= rows) {
    row = rows - 1;
    if (mode->text) {
      const uint8_t blank = bus::Hi(ReadCell(*mode, page, static_cast<uint32_t>(row * cols + col)));
      ScrollText(*mode, page, true, 1, blank, 0, 0, rows - 1, cols - 1);
    } else {
      ScrollPixels(*mode, true, 1, 0, 0, 0, rows - 1, cols - 1);
    }
  }
  SetCursor(page, {static_cast<uint8_t>(row), static_cast<uint8_t>(col)});
}

// Function 13h: CX characters from ES:BP written as teletype output from (DH, DL) of page BH,
// in attribute BL or, with AL bit 1, each followed by its own attribute. AL bit 0 leaves the
// cursor behind the string; without it the cursor goes back where it was.
void BiosVideo::WriteString(const bus::Regs& r) {
  const uint8_t how = bus::Lo(r.ax);
  if (how > 3) return;
  const uint8_t page = Page(bus::Hi(r.bx));
  const Cursor before = GetCursor(page);
  SetCursor(page, {bus::Hi(r.dx), bus::Lo(r.dx)});
  uint16_t off = r.bp;
  for (uint16_t i = 0; i < r.cx; ++i) {
    const uint8_t ch = bus::Peek8(r.es, off++);
    uint8_t attr = bus::Lo(r.bx);
    if ((how & 2) != 0) attr = bus::Peek8(r.es, off++);
    Teletype(page, ch, true, attr);
  }
  if ((how & 1) == 0) SetCursor(page, before);
}

// Function 0Bh, recorded where the BIOS keeps the colour select register: BH = 0 sets the
// background and border colour (BL bits 0-4), BH = 1 the graphics palette (BL bit 0).
void BiosVideo::SetPalette(const bus::Regs& r) {
  uint8_t palette = bus::Peek8(kBda, bda::kPalette);
  const uint8_t bl = bus::Lo(r.bx);
  if (bus::Hi(r.bx) == 0) {
    palette = static_cast<uint8_t>((palette & 0xE0) | (bl & 0x1F));
  } else if (bus::Hi(r.bx) == 1) {
    palette = static_cast<uint8_t>((palette & ~0x20) | (bl & 1) << 5);
  } else {
    return;
  }
  bus::Poke8(kBda, bda::kPalette, palette);
}

namespace {

struct PixelPlace {
  uint16_t off;
  uint8_t shift;
  uint8_t mask;  // the pixel's bits, unshifted
};

// Pixel (CX, DX) of a graphics mode: leftmost pixel in the high bits of its byte.
std::optional<PixelPlace> LocatePixel(const VideoMode* mode, uint16_t x, uint16_t y) {
  if (mode == nullptr || mode->text) return std::nullopt;
  const int bits = mode->bits_per_pixel;
  const int per_byte = 8 / bits;
  if (x >= kBytesPerLine * per_byte || y >= kPixelRows) return std::nullopt;
  return PixelPlace{static_cast<uint16_t>(LineOffset(y) + x / per_byte),
                    static_cast<uint8_t>((per_byte - 1 - x % per_byte) * bits),
                    static_cast<uint8_t>((1 << bits) - 1)};
}

}  // namespace

// Function 0Ch: AL is the colour; with bit 7 set it is XORed into the pixel.
void BiosVideo::WritePixel(const bus::Regs& r) {
  const VideoMode* mode = CurrentMode();
  const std::optional<PixelPlace> p = LocatePixel(mode, r.cx, r.dx);
  if (!p) return;
  const uint8_t al = bus::Lo(r.ax);
  const unsigned colour = (unsigned{al} & p->mask) << p->shift;
  const unsigned bits = unsigned{p->mask} << p->shift;
  uint8_t byte = bus::Peek8(mode->seg, p->off);
  if ((al & 0x80) != 0) {
    byte = static_cast<uint8_t>(byte ^ colour);
  } else {
    byte = static_cast<uint8_t>((byte & ~bits) | colour);
  }
  bus::Poke8(mode->seg, p->off, byte);
}

uint8_t BiosVideo::ReadPixel(const bus::Regs& r) const {
  const VideoMode* mode = CurrentMode();
  const std::optional<PixelPlace> p = LocatePixel(mode, r.cx, r.dx);
  if (!p) return 0;
  return static_cast<uint8_t>((bus::Peek8(mode->seg, p->off) >> p->shift) & p->mask);
}

// A real BIOS sounds the bell by programming the timer and the speaker and waiting; so does
// this one, through the same ports, so the host hears it like any other tone.
void BiosVideo::Bell() {
  const uint8_t port61 = machine_.In(0x61);
  machine_.Out(0x43, 0xB6);  // channel 2, low then high byte, square wave
  machine_.Out(0x42, bus::Lo(kBellDivisor));
  machine_.Out(0x42, bus::Hi(kBellDivisor));
  machine_.Out(0x61, static_cast<uint8_t>(port61 | kSpeakerBits));
  Host& host = machine_.host();
  const uint64_t start = host.MonotonicNs();
  while (host.MonotonicNs() - start < kBellNs) {}
  machine_.Out(0x61, static_cast<uint8_t>(port61 & ~kSpeakerBits));
}

}  // namespace pc
