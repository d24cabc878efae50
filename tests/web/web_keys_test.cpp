// The page's key events give the key words the terminal host gives for the same keys: each
// row names a key as the browser reports it and as a terminal (xterm) sends it.
#include "web_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_input.h"
#include "pc_keys.h"

namespace {

namespace keys = pc::keys;
using keys::kAlt;
using keys::kCapsLock;
using keys::kCtrl;
using keys::kNumLock;
using keys::kShift;

// One key as both hosts see it: code names the place on the keyboard, key is what the layout makes
// of it, and mods is a set of flags joined with "|".
struct Case {
  const char* code;
  const char* key;
  unsigned mods;
  std::string terminal;  // what xterm sends for the same key
};

// Decodes the bytes of one key press into its key word. Anything but exactly one word gives
// 0xFFFF, so a sequence that splits into several keys cannot pass as a match.
uint16_t TerminalWord(const std::string& bytes) {
  pc::KeyDecoder decoder;
  std::vector<uint16_t> words;
  decoder.Feed(bytes, words);
  // A lone Escape byte may also begin a longer sequence such as the one for F1, so the decoder has
  // to be told that no more input follows.
  decoder.Flush(words);
  return words.size() == 1 ? words[0] : 0xFFFF;
}

TEST(WebKeys, GiveTheTerminalHostsWords) {
  const Case cases[] = {
      {"KeyA", "a", 0, "a"},
      {"KeyA", "A", kShift, "A"},
      {"KeyA", "a", kCtrl, "\x01"},
      {"KeyB", "b", kCtrl, "\x02"},
      {"KeyX", "x", kAlt, "\x1Bx"},
      {"Digit1", "!", kShift, "!"},
      {"Equal", "+", kShift, "+"},
      {"Minus", "-", 0, "-"},
      {"Space", " ", 0, " "},
      {"Escape", "Escape", 0, "\x1B"},
      {"Enter", "Enter", 0, "\r"},
      {"Tab", "Tab", 0, "\t"},
      {"Tab", "Tab", kShift, "\x1B[Z"},
      {"Backspace", "Backspace", 0, "\x7F"},
      {"F1", "F1", 0, "\x1BOP"},
      {"F2", "F2", 0, "\x1BOQ"},
      {"F10", "F10", 0, "\x1B[21~"},
      {"F12", "F12", 0, "\x1B[24~"},
      {"F1", "F1", kShift, "\x1B[1;2P"},
      {"F5", "F5", kCtrl, "\x1B[15;5~"},
      {"F10", "F10", kAlt, "\x1B[21;3~"},
      {"ArrowLeft", "ArrowLeft", 0, "\x1B[D"},
      {"ArrowRight", "ArrowRight", kCtrl, "\x1B[1;5C"},
      {"Home", "Home", 0, "\x1B[H"},
      {"PageDown", "PageDown", 0, "\x1B[6~"},
      {"Insert", "Insert", 0, "\x1B[2~"},
      {"Delete", "Delete", 0, "\x1B[3~"},
      {"NumpadAdd", "+", kNumLock, "\x1BOk"},
      {"NumpadSubtract", "-", kNumLock, "\x1BOm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code + std::string(" mods ") + std::to_string(c.mods));
    const uint16_t want = TerminalWord(c.terminal);
    // Without this check a sequence the decoder cannot turn into one word would be compared as if
    // 0xFFFF were a real key.
    ASSERT_NE(want, 0xFFFF);
    EXPECT_EQ(keys::WebKeyWord(c.code, c.key, c.mods), want);
  }
}

// What only a browser tells apart: the key's place against the character the layout
// types, and the locks.
TEST(WebKeys, LayoutsLocksAndTheKeypad) {
  struct Row {
    const char* name;
    const char* code;
    const char* key;
    unsigned mods;
    uint16_t want;
  };
  const Row rows[] = {
      {"a French layout types 'a' on the Q key", "KeyQ", "a", 0, 0x1E61},
      {"Ctrl follows the US place of the key", "KeyQ", "a", kCtrl, 0x1011},
      {"Caps Lock shifts a letter under Ctrl-less keys", "KeyA", "A", kCapsLock, 0x1E41},
      {"Shift under Caps Lock types the small letter", "KeyA", "a", kCapsLock | kShift, 0x1E61},
      // A key whose character the browser cannot tell goes by its US place, the locks applied.
      {"Caps Lock on a letter the browser cannot name", "KeyA", "Unidentified", kCapsLock, 0x1E41},
      {"and Shift with it", "KeyA", "Unidentified", kCapsLock | kShift, 0x1E61},
      {"Caps Lock leaves a digit alone", "Digit1", "Unidentified", kCapsLock, 0x0231},
      {"'~', the last character a PC key types, where a layout puts it", "Backslash", "~", 0,
       0x297E},
      {"DEL, past it, types nothing of the key's place", "KeyX", "\x7F", 0, 0},
      {"keypad digit with Num Lock", "Numpad7", "7", kNumLock, 0x4737},
      {"keypad digit without Num Lock is Home", "Numpad7", "Home", 0, keys::kHome},
      {"Shift turns Num Lock's digit into the cursor key", "Numpad4", "ArrowLeft",
       kNumLock | kShift, keys::kLeft},
      {"keypad 5 without Num Lock gives nothing", "Numpad5", "Clear", 0, 0},
      {"a modifier alone gives nothing", "ShiftLeft", "Shift", kShift, 0},
      {"a character no PC key types", "Digit2", "\xC3\xA9", 0, 0},
      {"a dead key", "BracketLeft", "Dead", 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(keys::WebKeyWord(r.code, r.key, r.mods), r.want);
  }
}

}  // namespace
