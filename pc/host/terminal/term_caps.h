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

#include "cell_style.h"
#include "screen_state.h"

namespace pc {

struct TermCaps {
  int colours = 0;
  bool direct_colour = false;      // terminfo's RGB: colours given as red, green and blue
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
  // The colour adapter's own sixteen colours by ANSI number (see cell_style.h), as the
  // nearest of a 256-colour terminal's entries or as 24-bit colour; empty where the
  // terminal can show neither.
  std::array<std::string, 16> exact_fg;
  std::array<std::string, 8> exact_bg;
  std::string cursor_hide, cursor_show;
  std::string cursor_underline, cursor_block, cursor_reset;  // DECSCUSR 3, 1 and 0 (Ss)
  std::array<std::string, 7> cursor_styles;                  // DECSCUSR 0 to 6, for the user's
  // What makes a character written at the cursor push the rest of the line right: insert
  // mode (smir, rmir) around it, or a blank opened before it (ich1, ich); empty when the
  // terminal has neither.
  std::string insert_before, insert_after;
  std::string ask_position;                    // u7: the cursor position report's question
  std::string title_before, title_after;       // around a window title (tsl, fsl or xterm's OSC 2)
  std::string title_push, title_pop;           // xterm's title stack
  std::string line_enable, line_on, line_off;  // enacs, smacs, rmacs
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

// Why LoadTermCaps gave nothing.
enum class TermLack : uint8_t {
  kNoEntry,             // no name, or a name terminfo does not know
  kNoCursorAddressing,  // an entry such as dumb's, or a hardcopy terminal
};

// Reads the terminfo entry of `term` (the output goes to `fd`). Nothing when the entry is
// missing or cannot address the cursor, and then `lack` says which. Padding (terminfo's
// $<ms>) is left out of every string: it asks for delays a terminal emulator does not need,
// and a terminal shows it literally.
std::optional<TermCaps> LoadTermCaps(const char* term, int fd, bool utf8, TermLack* lack = nullptr);

// The terminal every emulator of the last decades can stand in for: the VT100's cursor
// addressing, attributes, line-drawing set and position report, and ANSI's eight colours
// and character insertion; no alternate screen, no way to hide the cursor, no cursor shapes.
// For a terminal whose TERM is unset or unknown to terminfo.
TermCaps BuiltInTermCaps(bool utf8);

// The environment's say in colours: NO_COLOR, ORRERIX_COLORS and COLORTERM.
struct ColourEnv {
  bool no_colour = false;         // NO_COLOR set: the monochrome adapter
  bool terminal_colours = false;  // ORRERIX_COLORS=terminal: the terminal's own sixteen
  bool truecolour = false;        // COLORTERM says the terminal takes 24-bit colour
};
ColourEnv ColourEnvOfProcess();

// The palette to show the screen in on this terminal. For the colour adapter's exact
// colours in 24-bit colour it fills the caps' exact colour strings.
Palette ChoosePalette(TermCaps& caps, const ColourEnv& env);

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) takes UTF-8. Leaves the program's own
// locale as it was.
bool LocaleIsUtf8();

}  // namespace pc
