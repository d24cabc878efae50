#include "web_keys.h"

#include <array>

#include "pc_keys.h"

namespace pc::keys {
namespace {

struct NamedKey {
  std::string_view code;
  Key key;
};

// The keys named by their position whatever the layout.
constexpr NamedKey kNamed[] = {
    {"Escape", Key::Esc},
    {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},
    {"Enter", Key::Enter},
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F3", Key::F3},
    {"F4", Key::F4},
    {"F5", Key::F5},
    {"F6", Key::F6},
    {"F7", Key::F7},
    {"F8", Key::F8},
    {"F9", Key::F9},
    {"F10", Key::F10},
    {"F11", Key::F11},
    {"F12", Key::F12},
    {"Home", Key::Home},
    {"ArrowUp", Key::Up},
    {"PageUp", Key::PgUp},
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"End", Key::End},
    {"ArrowDown", Key::Down},
    {"PageDown", Key::PgDn},
    {"Insert", Key::Ins},
    {"Delete", Key::Del},
    {"NumpadMultiply", Key::GreyStar},
    {"NumpadSubtract", Key::GreyMinus},
    {"NumpadAdd", Key::GreyPlus},
    {"NumpadDivide", Key::GreySlash},
    {"NumpadEnter", Key::PadEnter},
};

// The keypad's digits and point with Num Lock on, and the cursor block they are with it off.
struct PadKey {
  std::string_view code;
  Key with_lock, without;
};
constexpr PadKey kPad[] = {
    {"Numpad0", Key::Pad0, Key::Ins},         {"Numpad1", Key::Pad1, Key::End},
    {"Numpad2", Key::Pad2, Key::Down},        {"Numpad3", Key::Pad3, Key::PgDn},
    {"Numpad4", Key::Pad4, Key::Left},        {"Numpad5", Key::Pad5, Key::Count},
    {"Numpad6", Key::Pad6, Key::Right},       {"Numpad7", Key::Pad7, Key::Home},
    {"Numpad8", Key::Pad8, Key::Up},          {"Numpad9", Key::Pad9, Key::PgUp},
    {"NumpadDecimal", Key::PadDot, Key::Del},
};

// The unshifted character of each key of the main block on the US layout, which the BIOS's
// Ctrl and Alt codes follow.
struct CharKey {
  std::string_view code;
  char ch;
};
constexpr CharKey kPunctuation[] = {
    {"Space", ' '},        {"Minus", '-'},      {"Equal", '='},     {"BracketLeft", '['},
    {"BracketRight", ']'}, {"Backslash", '\\'}, {"Semicolon", ';'}, {"Quote", '\''},
    {"Comma", ','},        {"Period", '.'},     {"Slash", '/'},     {"Backquote", '`'},
};

// The US character of a key of the main block: "KeyA" to "KeyZ", "Digit0" to "Digit9" and
// the punctuation; 0 for any other.
char UsChar(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<char>(code[3] - 'A' + 'a');
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    return code[5];
  }
  for (const CharKey& k : kPunctuation) {
    if (k.code == code) return k.ch;
  }
  return 0;
}

// The character one key event types, when it is a single printable ASCII character.
char TypedChar(std::string_view key) {
  if (key.size() != 1 || key[0] < 0x20 || key[0] > 0x7E) return 0;
  return key[0];
}

}  // namespace

uint16_t WebKeyWord(std::string_view code, std::string_view key, unsigned mods) {
  const unsigned pc_mods = mods & (kShift | kAlt | kCtrl);
  for (const NamedKey& k : kNamed) {
    if (k.code == code) return KeyWord(k.key, pc_mods);
  }
  for (const PadKey& k : kPad) {
    if (k.code != code) continue;
    // Shift inverts Num Lock on the keypad, as the BIOS's keyboard interrupt does.
    const bool digits = ((mods & kNumLock) != 0) != ((mods & kShift) != 0);
    const Key pad = digits ? k.with_lock : k.without;
    return KeyWord(pad, digits ? pc_mods & ~kShift : pc_mods);
  }
  // Without Ctrl or Alt a key types its character on the user's layout, as a terminal's
  // keyboard does; with them the BIOS's code follows the key's place on the US layout.
  // A character past '~' (DEL, or any outside ASCII), and a dead key that only starts one,
  // give nothing, as the terminal's bytes for them do.
  if ((pc_mods & (kAlt | kCtrl)) == 0) {
    if (const char typed = TypedChar(key)) return CharKeyWord(static_cast<uint8_t>(typed), 0);
    if (key == "Dead" || (!key.empty() && static_cast<unsigned char>(key[0]) > 0x7E)) return 0;
  }
  char us = UsChar(code);
  if (us == 0) us = TypedChar(key);
  if (us == 0) return 0;
  unsigned char_mods = pc_mods;
  // Caps Lock shifts the letters alone.
  if ((mods & kCapsLock) != 0 && us >= 'a' && us <= 'z') char_mods ^= kShift;
  return CharKeyWord(static_cast<uint8_t>(us), char_mods);
}

}  // namespace pc::keys
