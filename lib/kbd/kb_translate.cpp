// BIOS key words to KeyCodes.
#include "kb.h"
#include "kb_state.h"
#include "str.h"

namespace {

// Position 0 is a filler that never counts as a match: the scan code 20h (Alt-D) meets it
// and goes on to the Alt letters. Then F1-F10, Shift-F1-F10, Ctrl-F1-F10, Alt-F1-F10.
constexpr char kFunctionScans[] =
    "\x20"
    "\x3B\x3C\x3D\x3E\x3F\x40\x41\x42\x43\x44"
    "\x54\x55\x56\x57\x58\x59\x5A\x5B\x5C\x5D"
    "\x5E\x5F\x60\x61\x62\x63\x64\x65\x66\x67"
    "\x68\x69\x6A\x6B\x6C\x6D\x6E\x6F\x70\x71";
static_assert(sizeof kFunctionScans == 41 + 1);

// Scan codes 10h to 32h: the three letter rows; the brackets, semicolon, quotes, backquote,
// left Shift and backslash between them give 420h.
constexpr char kAltLetters[] = "QWERTYUIOP    ASDFGHJKL     ZXCVBNM";
static_assert(sizeof kAltLetters == 35 + 1);

// Scan codes 78h to 83h: the top row as Alt gives it.
constexpr char kAltDigits[] = "1234567890-=";
static_assert(sizeof kAltDigits == 12 + 1);

// Scan codes of the keys that come with character 0, and their codes.
constexpr char kExtendedScans[] =
    "\x03\x0F\x47\x48\x49\x4B\x4D\x4F\x50\x51\x52\x53\x72\x73\x74\x75\x76\x77\x84";
constexpr KeyCode kExtendedCodes[] = {
    0,          KeyShiftTab, KeyHome,      KeyUp,       KeyPgUp,
    KeyLeft,    KeyRight,    KeyEnd,       KeyDown,     KeyPgDn,
    KeyIns,     KeyDel,      KeyCtrlPrtSc, KeyCtrlLeft, KeyCtrlRight,
    KeyCtrlEnd, KeyCtrlPgDn, KeyCtrlHome,  KeyCtrlPgUp};
static_assert(sizeof kExtendedScans == 19 + 1);
static_assert(sizeof kExtendedCodes / sizeof kExtendedCodes[0] == 19);

constexpr uint16_t kGreyMinus = 0x4A2D;
constexpr uint16_t kGreyPlus = 0x4E2B;
constexpr uint16_t kGreyStar = 0x372A;

}  // namespace

KeyCode KbTranslate(uint16_t key_word) {
  const uint8_t ch = static_cast<uint8_t>(key_word);
  const uint8_t scan = static_cast<uint8_t>(key_word >> 8);
  if (ch != 0) {
    // The grey keys share their characters with the top row; only the scan code tells.
    if (key_word == kGreyMinus) return KeyGreyMinus;
    if (key_word == kGreyPlus) return KeyGreyPlus;
    if (key_word == kGreyStar) return KeyGreyStar;
    if (ch == 27 && kb::state.esc_option != 0) return KeyEscCode;
    return ch;
  }
  if (scan == 0) return KeyEmpty;
  const char s = static_cast<char>(scan);
  const int16_t fn = StrIndex(s, kFunctionScans);
  if (fn >= 1) return static_cast<KeyCode>(KeyEscCode + fn);
  if (scan >= 0x10 && scan <= 0x32) {
    return static_cast<KeyCode>(KeyAlt + static_cast<uint8_t>(kAltLetters[scan - 0x10]));
  }
  if (scan >= 0x78 && scan <= 0x83) {
    return static_cast<KeyCode>(KeyAlt + static_cast<uint8_t>(kAltDigits[scan - 0x78]));
  }
  const int16_t ext = StrIndex(s, kExtendedScans);
  return ext >= 0 ? kExtendedCodes[ext] : 0;
}
