// What the terminal can do and the bytes that make it do it, from its terminfo entry.
// Parametrised strings are expanded once here, so that nothing later needs the terminfo
// library and the signal handler can send ready-made bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "screen_state.h"

namespace pc {

struct TermCaps {
  int colours = 0;
  bool utf8 = true;                // the locale takes UTF-8; otherwise line drawing and ASCII
  bool last_cell_scrolls = false;  // automatic margins without the xterm deferred wrap

  // Empty when the terminal lacks the capability.
  std::string enter_screen, exit_screen;  // alternate screen (smcup, rmcup)
  std::string keypad_on, keypad_off;      // smkx, rmkx
  std::string key_mode_on, key_mode_off;  // unambiguous keys, where the terminal takes them
  std::string clear;
  std::string sgr0, bold, blink, underline, reverse;
  std::array<std::string, 16> fg;  // setaf; 8 to 15 only with 16 colours or more
  std::array<std::string, 8> bg;   // setab
  std::string cursor_hide, cursor_show;
  std::string cursor_underline, cursor_block, cursor_reset;  // Ss 3, Ss 1, Se
  std::string line_enable, line_on, line_off;                // enacs, smacs, rmacs
  // VT100 line-drawing letter to the byte this terminal takes for it in line-drawing mode;
  // 0 where it has none.
  std::array<char, 128> line_chars{};
  // Cursor addressing (cup) for every cell of the 25 x 80 screen, row by row.
  std::vector<std::string> move;
  // Key strings (kcuu1, kf1, ...) and the PC key words they stand for.
  std::vector<std::pair<std::string, uint16_t>> keys;

  const std::string& MoveTo(int row, int col) const {
    return move[static_cast<size_t>(row * kScreenMaxCols + col)];
  }
};

// Reads the terminfo entry of `term` (the output goes to `fd`). Nothing when the entry is
// missing or cannot address the cursor.
std::optional<TermCaps> LoadTermCaps(const char* term, int fd, bool utf8);

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) takes UTF-8. Leaves the program's own
// locale as it was.
bool LocaleIsUtf8();

}  // namespace pc
