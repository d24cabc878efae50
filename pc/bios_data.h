// Offsets in the BIOS data area (segment 0040h), where the BIOS keeps its state.
#pragma once

#include <cstdint>

namespace pc::bda {

inline constexpr uint16_t kShiftFlags = 0x17;  // byte: bit 0 right Shift ... bit 7 Insert
inline constexpr uint16_t kKeyHead = 0x1A;     // word: offset of the oldest key
inline constexpr uint16_t kKeyTail = 0x1C;     // word: offset where the next key goes
inline constexpr uint16_t kKeyBuffer = 0x1E;   // 16 words
inline constexpr uint16_t kKeyBufferEnd = 0x3E;
inline constexpr uint16_t kVideoMode = 0x49;   // byte
inline constexpr uint16_t kColumns = 0x4A;     // word
inline constexpr uint16_t kPageSize = 0x4C;    // word, bytes
inline constexpr uint16_t kPageStart = 0x4E;   // word, offset of the active page
inline constexpr uint16_t kCursorPos = 0x50;   // 8 words, one per page: high byte row, low column
inline constexpr uint16_t kCursorType = 0x60;  // word: start line high, end line low
inline constexpr uint16_t kActivePage = 0x62;  // byte
inline constexpr uint16_t kCrtPort = 0x63;     // word: 3D4h colour, 3B4h mono
inline constexpr uint16_t kCrtModeReg = 0x65;  // byte: last value of the mode control register
inline constexpr uint16_t kPalette = 0x66;     // byte: colour select register (function 0Bh)
inline constexpr uint16_t kRows = 0x84;        // byte: rows minus one

// Shift-flag bits.
inline constexpr uint8_t kRightShift = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;
inline constexpr uint8_t kCtrl = 0x04;
inline constexpr uint8_t kAlt = 0x08;
inline constexpr uint8_t kScrollLock = 0x10;
inline constexpr uint8_t kNumLock = 0x20;
inline constexpr uint8_t kCapsLock = 0x40;
inline constexpr uint8_t kInsert = 0x80;

}  // namespace pc::bda
