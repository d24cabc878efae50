#include "pc_keys.h"

#include <array>
#include <cstddef>

namespace pc::keys {
namespace {

// Scan codes of the US keyboard for the printable characters 20h to 7Eh.
constexpr std::array<uint8_t, 95> kPrintableScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};

// The US keyboard's unshifted characters and what Shift makes of them.
constexpr char kUnshifted[] = "`1234567890-=[]\\;',./";
constexpr char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";
static_assert(sizeof kUnshifted == sizeof kShifted);

struct KeyWords {
  uint16_t normal, shift, ctrl, alt;
};

// One row per Key, in its order. The cursor block is the grey one of the enhanced keyboard,
// which Shift leaves alone; Alt with the keypad's digits composes a character code on the
// PC and gives no key word of its own.
constexpr KeyWords kKeyWords[] = {
    {0x011B, 0x011B, 0x011B, 0x0100},  // Esc
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // Backspace
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // Tab
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // Enter
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},  // F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},  // F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},  // F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},  // F5
    {0x4000, 0x5900, 0x6300, 0x6D00},  // F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},  // F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},  // F8
    {0x4300, 0x5C00, 0x6600, 0x7000},  // F9
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
    {0x4700, 0x4700, 0x7700, 0x9700},  // Home
    {0x4800, 0x4800, 0x8D00, 0x9800},  // Up
    {0x4900, 0x4900, 0x8400, 0x9900},  // PgUp
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
    {0x5000, 0x5000, 0x9100, 0xA000},  // Down
    {0x5100, 0x5100, 0x7600, 0xA100},  // PgDn
    {0x5200, 0x5200, 0x9200, 0xA200},  // Ins
    {0x5300, 0x5300, 0x9300, 0xA300},  // Del
    {0x372A, 0x372A, 0x9600, 0x3700},  // grey *
    {0x4A2D, 0x4A2D, 0x8E00, 0x4A00},  // grey -
    {0x4E2B, 0x4E2B, 0x9000, 0x4E00},  // grey +
    {0x352F, 0x352F, 0x9500, 0xA400},  // grey /
    {0x1C0D, 0x1C0D, 0x1C0A, 0xA600},  // keypad Enter
    {0x5230, 0x5230, 0x5230, 0x0000},  // keypad 0
    {0x4F31, 0x4F31, 0x4F31, 0x0000},  // keypad 1
    {0x5032, 0x5032, 0x5032, 0x0000},  // keypad 2
    {0x5133, 0x5133, 0x5133, 0x0000},  // keypad 3
    {0x4B34, 0x4B34, 0x4B34, 0x0000},  // keypad 4
    {0x4C35, 0x4C35, 0x4C35, 0x0000},  // keypad 5
    {0x4D36, 0x4D36, 0x4D36, 0x0000},  // keypad 6
    {0x4737, 0x4737, 0x4737, 0x0000},  // keypad 7
    {0x4838, 0x4838, 0x4838, 0x0000},  // keypad 8
    {0x4939, 0x4939, 0x4939, 0x0000},  // keypad 9
    {0x532E, 0x532E, 0x532E, 0x0000},  // keypad .
};
static_assert(std::size(kKeyWords) == static_cast<size_t>(Key::Count));

uint16_t Word(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

// Ctrl with a character: the letters' control characters and the few other keys that
// give one; 0 for the rest, which the BIOS ignores.
uint16_t CtrlWord(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 0x20);
  if (ch >= '@' && ch <= '_') {
    if (ch == '@') return kEmpty;  // Ctrl-2: a key word with character 0
    if (ch == '^') return Word(0x07, 0x1E);
    if (ch == '_') return Word(0x0C, 0x1F);
    return Word(kPrintableScan[ch - 0x20], static_cast<uint8_t>(ch - 0x40));
  }
  switch (ch) {
    case '2':
      return kEmpty;
    case '6':
      return Word(0x07, 0x1E);
    case '-':
      return Word(0x0C, 0x1F);
    case '{':
      return Word(0x1A, 0x1B);
    case '|':
      return Word(0x2B, 0x1C);
    case '}':
      return Word(0x1B, 0x1D);
    case ' ':
      return Word(0x39, 0x20);
    default:
      return 0;
  }
}

uint8_t Shifted(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - 0x20);
  for (size_t i = 0; i + 1 < sizeof kUnshifted; ++i) {
    if (static_cast<uint8_t>(kUnshifted[i]) == ch) return static_cast<uint8_t>(kShifted[i]);
  }
  return ch;
}

// Kitty's CSI u codes for the keypad (Unicode private use area), in the order of Key's
// keypad entries from kPad0.
constexpr uint32_t kKittyPad0 = 57399;
constexpr Key kKittyPadKeys[] = {
    Key::Pad0,     Key::Pad1,      Key::Pad2,     Key::Pad3,     Key::Pad4,   Key::Pad5,
    Key::Pad6,     Key::Pad7,      Key::Pad8,     Key::Pad9,     Key::PadDot, Key::GreySlash,
    Key::GreyStar, Key::GreyMinus, Key::GreyPlus, Key::PadEnter,
};

}  // namespace

uint16_t KeyWord(Key key, unsigned mods) {
  if (key >= Key::Count) return 0;
  const KeyWords& w = kKeyWords[static_cast<size_t>(key)];
  if ((mods & kAlt) != 0) return w.alt;
  if ((mods & kCtrl) != 0) return w.ctrl;
  if ((mods & kShift) != 0) return w.shift;
  return w.normal;
}

uint16_t CharKeyWord(uint32_t ch, unsigned mods) {
  switch (ch) {
    case 8:
    case 127:
      return KeyWord(Key::Backspace, mods);
    case 9:
      return KeyWord(Key::Tab, mods);
    case 13:
      return KeyWord(Key::Enter, mods);
    case 27:
      return KeyWord(Key::Esc, mods);
    default:
      break;
  }
  if (ch >= kKittyPad0 && ch < kKittyPad0 + std::size(kKittyPadKeys)) {
    return KeyWord(kKittyPadKeys[ch - kKittyPad0], mods);
  }
  if (ch < 0x20 || ch > 0x7E) return 0;
  const auto c = static_cast<uint8_t>(ch);
  const uint8_t scan = kPrintableScan[c - 0x20];
  if ((mods & kAlt) != 0) {
    if (c == ' ') return Word(0x39, 0x20);  // the BIOS types a blank for Alt-Space
    // The top row from '1' to '=' has Alt codes of its own, 78h to 83h.
    if (scan >= 0x02 && scan <= 0x0D) return Word(static_cast<uint8_t>(scan + 0x76), 0);
    return Word(scan, 0);
  }
  if ((mods & kCtrl) != 0) return CtrlWord(c);
  if ((mods & kShift) != 0) return Word(scan, Shifted(c));
  return Word(scan, c);
}

uint16_t ByteKeyWord(uint8_t byte, unsigned mods) {
  switch (byte) {
    case 0:
      return CharKeyWord('2', mods | kCtrl);
    case 10:  // a line feed: what some terminals send for Enter
      return KeyWord(Key::Enter, mods);
    case 8:
    case 9:
    case 13:
    case 27:
    case 127:
      return CharKeyWord(byte, mods);
    default:
      break;
  }
  if (byte < 0x20) return CharKeyWord(byte + 0x40u, mods | kCtrl);  // Ctrl-A to Ctrl-_
  return CharKeyWord(byte, mods);
}

uint16_t AsciiKeyWord(uint8_t ch) {
  if (ch == 10) return Word(0x24, 0x0A);  // Ctrl-J, as a script types a line feed
  if (ch == 0 || ch > 0x7E) return 0;
  return ByteKeyWord(ch);
}

}  // namespace pc::keys
