// Key words as the PC keyboard BIOS delivers them: scan code in the high byte, character in
// the low byte (0 for keys without a character). The words are those of the enhanced
// (101-key) keyboard as interrupt 16h function 00h hands them out.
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
inline constexpr uint16_t kEmpty = 0x0300;  // Ctrl-2: character 0

// F1 to F10 (n = 1 to 10).
constexpr uint16_t F(int n) { return static_cast<uint16_t>((0x3A + n) << 8); }
constexpr uint16_t ShiftF(int n) { return static_cast<uint16_t>((0x53 + n) << 8); }
constexpr uint16_t CtrlF(int n) { return static_cast<uint16_t>((0x5D + n) << 8); }
constexpr uint16_t AltF(int n) { return static_cast<uint16_t>((0x67 + n) << 8); }

// Modifier bits. Terminals send them as one parameter, this set plus one (xterm's
// convention, which the CSI u form shares).
inline constexpr unsigned kShift = 1;
inline constexpr unsigned kAlt = 2;
inline constexpr unsigned kCtrl = 4;

// The keys a terminal names by an escape sequence or a control byte rather than by the
// character they type.
enum class Key : uint8_t {
  Esc,
  Backspace,
  Tab,
  Enter,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Home,
  Up,
  PgUp,
  Left,
  Right,
  End,
  Down,
  PgDn,
  Ins,
  Del,
  GreyStar,
  GreyMinus,
  GreyPlus,
  GreySlash,
  PadEnter,
  Pad0,  // the keypad's digits as typed with Num Lock on, then its '.'
  Pad1,
  Pad2,
  Pad3,
  Pad4,
  Pad5,
  Pad6,
  Pad7,
  Pad8,
  Pad9,
  PadDot,
  Count
};

// Function key n (1 to 12).
constexpr Key FunctionKey(int n) { return static_cast<Key>(static_cast<int>(Key::F1) + n - 1); }

// The key word of a key with modifiers: Alt takes precedence over Ctrl, and Ctrl over
// Shift, as in the BIOS's keyboard interrupt. 0 where the PC gives no key word.
uint16_t KeyWord(Key key, unsigned mods);

// The key word of a character (a code point) typed with modifiers, on the US layout: Alt
// gives the key's scan code alone (the top row's digits, '-' and '=' their own Alt codes),
// Ctrl the control character of a letter or of the few other keys that have one, Shift the
// shifted character. The characters 8, 9, 13, 27 and 127 name Backspace, Tab, Enter, Esc
// and Backspace. 0 where no PC key gives it.
uint16_t CharKeyWord(uint32_t ch, unsigned mods);

// The key word of one byte typed at the terminal: characters, and control bytes as the
// Ctrl combinations that type them (0 is Ctrl-2; 10, a line feed, is Enter). `mods` adds
// modifiers, Alt when the byte followed an Esc. 0 where no PC key gives it.
uint16_t ByteKeyWord(uint8_t byte, unsigned mods = 0);

// The key word the US keyboard gives for a 7-bit character, Ctrl-letters included; 0 for a
// character no single key gives. Scripted keys type text with it.
uint16_t AsciiKeyWord(uint8_t ch);

}  // namespace pc::keys
