// The text of the screen as video memory holds it, for printing after the program ends.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "screen_state.h"

namespace pc {

// Room enough for the text of any screen: 25 rows of 80 glyphs of up to 3 bytes, and the
// line ends.
inline constexpr size_t kScreenTextMax = kScreenRows * (kScreenMaxCols * 3 + 1);

// The rows of the screen from the top down to the last that holds anything but blanks,
// trailing blanks cut, each ended by '\n'; nothing for a blank screen. Glyphs are UTF-8
// through code page 437, or with `ascii` their printable ASCII stand-ins (the lines too),
// for a locale or a terminal that cannot show them. Returns the size written (at most
// `room`). Allocates nothing, so a signal handler may call it.
size_t FormatScreenText(const ScreenState& screen, bool ascii, char* out, size_t room);

// Whether that text is empty: every cell of the screen shows a blank.
bool ScreenTextEmpty(const ScreenState& screen);

// Writes that text of the screen in `memory` (or of `screen`) to `fd`, waiting for the
// reader as long as it takes. Safe in a signal handler.
void PrintScreenText(const unsigned char* memory, bool ascii, int fd);
void PrintScreenText(const ScreenState& screen, bool ascii, int fd);

// The same, without ever blocking: what the descriptor does not take at once, or within a
// short grace for a reader that is catching up, is dropped. For the way out, which a full
// pipe nobody reads must not hold up. Safe in a signal handler.
void PrintScreenTextNoWait(const unsigned char* memory, bool ascii, int fd);
void PrintScreenTextNoWait(const ScreenState& screen, bool ascii, int fd);

// The screen printed when the program has ended: the final one, or, when the program
// cleared it on the way out, the one it showed when it last saw a key (the screen it
// waited on, an error screen, the panels before F10 and Y); a blank screen when there was
// none.
class EndScreen {
 public:
  EndScreen();

  // The program has seen a key (Host::KeySeen). The screen is kept at the first sight of
  // each key: the exit reads on past that moment (its flush takes the key an error screen
  // only looked at), so the screen is kept then, not later. A blank screen, the exit's own,
  // never replaces a kept one.
  void KeySeen(const unsigned char* memory, bool taken);
  // The screen kept at the last key.
  const ScreenState& at_key() const { return at_key_; }
  // The final screen in `memory`, or the one kept at the last key where that is blank.
  const ScreenState& ToPrint(const unsigned char* memory);

 private:
  bool seen_ = false;  // the key now waiting has been seen, and the screen kept with it
  ScreenState at_key_, scratch_;
};

// The rows of that text in UTF-8, one string each, without the line ends.
std::vector<std::string> ScreenRowsUtf8(const unsigned char* memory);

}  // namespace pc
