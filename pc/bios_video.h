// The video BIOS, interrupt 10h, for the text modes 0 to 3 and 7 and the graphics modes 4
// to 6, and the adapters' status ports. Everything the BIOS knows about the screen it keeps
// in the BIOS data area, as a PC's BIOS does, so a program and the host read the same state.
#pragma once

#include <cstdint>

#include "bus.h"

namespace pc {

class Machine;
struct VideoMode;

// The status registers: 3DAh on the colour adapter, 3BAh on the monochrome one.
inline constexpr uint16_t kColourStatusPort = 0x3DA;
inline constexpr uint16_t kMonoStatusPort = 0x3BA;
inline constexpr uint8_t kStatusNoDisplay = 0x01;  // horizontal or vertical blanking
inline constexpr uint8_t kStatusVRetrace = 0x08;   // vertical retrace (colour adapter only)

// What the colour adapter's status register reads at a time of the host's monotonic clock.
uint8_t ColourStatusAt(uint64_t monotonic_ns);
// The vertical part of the frame at that time, counted from the clock's start (four parts a
// frame: picture, blanking, retrace, blanking), and when the next part begins.
uint64_t RetracePhaseAt(uint64_t monotonic_ns);
uint64_t NextRetraceEdgeNs(uint64_t monotonic_ns);

class BiosVideo {
 public:
  explicit BiosVideo(Machine& machine);

 private:
  struct Cursor {
    uint8_t row, col;
  };

  void Dispatch(bus::Cpu& cpu);
  uint64_t ReadStatusClock();
  void SetMode(uint8_t mode);
  const VideoMode* CurrentMode() const;

  Cursor GetCursor(uint8_t page) const;
  void SetCursor(uint8_t page, Cursor at);

  // Text cells of a page, by cell number from the page's start; the adapter's memory
  // repeats every memory size, as its address lines do.
  uint16_t CellOffset(const VideoMode& mode, uint8_t page, uint32_t cell) const;
  uint16_t ReadCell(const VideoMode& mode, uint8_t page, uint32_t cell) const;
  void WriteCell(const VideoMode& mode, uint8_t page, uint32_t cell, uint16_t word);
  void WriteChar(const VideoMode& mode, uint8_t page, uint32_t cell, uint8_t ch);

  void WriteAtCursor(const bus::Regs& r, bool with_attr);
  void Scroll(const bus::Regs& r, bool up, uint8_t page);
  void ScrollText(const VideoMode& mode, uint8_t page, bool up, uint8_t lines, uint8_t blank_attr,
                  int top, int left, int bottom, int right);
  void ScrollPixels(const VideoMode& mode, bool up, uint8_t lines, uint8_t fill, int top, int left,
                    int bottom, int right);
  void Teletype(uint8_t page, uint8_t ch, bool with_attr, uint8_t attr);
  void WriteString(const bus::Regs& r);
  void SetPalette(const bus::Regs& r);
  void WritePixel(const bus::Regs& r);
  uint8_t ReadPixel(const bus::Regs& r) const;
  void Bell();

  Machine& machine_;
};

}  // namespace pc
