// Key words as the PC keyboard BIOS delivers them: scan code in the high byte, character in
// the low byte (0 for keys without a character).
#pragma once

#include <cstdint>

namespace pc::keys {

inline constexpr uint16_t kEsc = 0x011B;
inline constexpr uint16_t kEnter = 0x1C0D;
inline constexpr uint16_t kBackspace = 0x0E08;
inline constexpr uint16_t kTab = 0x0F09;
inline constexpr uint16_t kShiftTab = 0x0F00;
inline constexpr uint16_t kHome = 0x4700;
inline constexpr uint16_t kUp = 0x4800;
inline constexpr uint16_t kPgUp = 0x4900;
inline constexpr uint16_t kLeft = 0x4B00;
inline constexpr uint16_t kRight = 0x4D00;
inline constexpr uint16_t kEnd = 0x4F00;
inline constexpr uint16_t kDown = 0x5000;
inline constexpr uint16_t kPgDn = 0x5100;
inline constexpr uint16_t kIns = 0x5200;
inline constexpr uint16_t kDel = 0x5300;
inline constexpr uint16_t kGreyMinus = 0x4A2D;
inline constexpr uint16_t kGreyPlus = 0x4E2B;
inline constexpr uint16_t kGreyStar = 0x372A;

// F1 to F10 (n = 1 to 10).
constexpr uint16_t F(int n) { return static_cast<uint16_t>((0x3A + n) << 8); }
constexpr uint16_t ShiftF(int n) { return static_cast<uint16_t>((0x53 + n) << 8); }
constexpr uint16_t CtrlF(int n) { return static_cast<uint16_t>((0x5D + n) << 8); }
constexpr uint16_t AltF(int n) { return static_cast<uint16_t>((0x67 + n) << 8); }

// The key word the US keyboard gives for a 7-bit character, Ctrl-letters included; 0 for a
// character no single key gives.
uint16_t AsciiKeyWord(uint8_t ch);

}  // namespace pc::keys
