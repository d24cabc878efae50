// A terminal for tests: an ANSI terminal as terminfo would describe it, every capability a
// short escape sequence.
#pragma once

#include <string>
#include <string_view>

#include "term_caps.h"

namespace pc::test {

// `colours` limits the foreground strings only: with 8, entries 8 to 15 are not filled in, while
// the eight backgrounds are set whatever its value.
inline TermCaps FakeCaps(bool utf8, int colours = 16) {
  TermCaps caps;
  caps.colours = colours;
  caps.utf8 = utf8;
  caps.clear = "\x1B[2J";
  caps.sgr0 = "\x1B[0m";
  caps.bold = "\x1B[1m";
  caps.blink = "\x1B[5m";
  caps.underline = "\x1B[4m";
  caps.reverse = "\x1B[7m";
  // Bright colours use the range from 90: n = 7 gives 37, n = 8 gives 90, n = 15 gives 97.
  for (int n = 0; n < 16 && n < colours; ++n) {
    caps.fg[static_cast<size_t>(n)] = "\x1B[" + std::to_string(n < 8 ? 30 + n : 82 + n) + "m";
  }
  for (int n = 0; n < 8; ++n) {
    caps.bg[static_cast<size_t>(n)] = "\x1B[" + std::to_string(40 + n) + "m";
  }
  caps.cursor_hide = "\x1B[?25l";
  caps.cursor_show = "\x1B[?25h";
  caps.cursor_block = "\x1B[1 q";
  caps.cursor_underline = "\x1B[3 q";
  caps.cursor_reset = "\x1B[0 q";
  caps.line_on = "\x1B(0";
  caps.line_off = "\x1B(B";
  // Each line-drawing letter stands for itself, so expected output can be written with the same
  // letters.
  for (const char c : std::string_view("jklmnqtuvwx")) caps.line_chars[static_cast<size_t>(c)] = c;
  // Row by row, so the string for a cell is at row * kScreenMaxCols + col. Terminals count from 1:
  // row 2, column 4 is "\x1B[3;5H".
  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenMaxCols; ++col) {
      caps.move.push_back("\x1B[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H");
    }
  }
  return caps;
}

}  // namespace pc::test
