// The text of the screen as video memory holds it, for printing after the program ends.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "screen_state.h"

namespace pc {

class Machine;

// Room enough for the text of any screen: 25 rows of 80 glyphs of up to 3 bytes, and the
// line ends.
inline constexpr size_t kScreenTextMax = kScreenRows * (kScreenMaxCols * 3 + 1);

// The rows of the screen that hold anything but blanks, in UTF-8 through code page 437,
// trailing blanks cut, each ended by '\n'; nothing for a blank screen. Returns the size
// written (at most `room`). Allocates nothing, so a signal handler may call it.
size_t FormatScreenText(const ScreenState& screen, char* out, size_t room);

// Writes that text of the screen in `memory` to `fd`. Safe in a signal handler.
void PrintScreenText(const unsigned char* memory, int fd);

// The same rows, one string each, without the line ends.
std::vector<std::string> ScreenRowsUtf8(Machine& machine);

}  // namespace pc
