// Where things live in the virtual PC's megabyte.
#pragma once

#include <cstdint>

namespace pc::map {

inline constexpr uint16_t kVectorSeg = 0x0000;     // 256 far pointers
inline constexpr uint16_t kBiosDataSeg = 0x0040;   // BIOS data area
inline constexpr uint16_t kDosSeg = 0x0060;        // the DOS kernel's data and entry points
inline constexpr uint16_t kFirstMcbSeg = 0x0100;   // memory control blocks from here up
inline constexpr uint16_t kMemoryTopSeg = 0xA000;  // conventional memory ends here
inline constexpr uint16_t kMonoTextSeg = 0xB000;
inline constexpr uint16_t kColourTextSeg = 0xB800;
inline constexpr uint16_t kRomSeg = 0xF000;  // entry points of the BIOS services

// The program's block, which the loader places right above the first control block:
// PSP, then the code segment of the program's routines, then its 64 KB data segment.
inline constexpr uint16_t kPspParas = 0x10;
inline constexpr uint16_t kCodeParas = 0x100;
inline constexpr uint16_t kDataParas = 0x1000;

// Inside the data segment: offset 0 stays unused so that no block is ever a null pointer.
inline constexpr uint16_t kHeapBegin = 0x0100;
inline constexpr uint16_t kHeapEnd = 0xF000;
inline constexpr uint16_t kStackTop = 0xFFFE;

}  // namespace pc::map
