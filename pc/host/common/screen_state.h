// What the PC's screen shows, read where the BIOS keeps it: the video mode, columns, active
// page and cursor in the BIOS data area, the cells in text video memory (through ShownPage).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "text_page.h"

namespace pc {

// How the terminal draws the hardware cursor.
enum class CursorLook : uint8_t { kHidden, kUnderline, kBlock };

struct ScreenState {
  uint8_t mode = 3;
  int cols = 80;     // 40 or 80
  bool text = true;  // a text mode; the memory of a graphics mode holds no cells
  // Cells row by row, 80 to a row whatever the mode: character low, attribute high. Columns
  // past `cols`, and every cell in a graphics mode, are blank.
  std::array<uint16_t, kScreenRows * kScreenMaxCols> cells{};
  int cursor_row = 0, cursor_col = 0;
  uint16_t cursor_type = 0x0607;  // start line high, end line low, as BIOS function 01h takes it

  uint16_t cell(int row, int col) const {
    return cells[static_cast<size_t>(row * kScreenMaxCols + col)];
  }
  bool mono() const { return mode == 7; }
};

// A set of screen rows: bit r for row r.
using ScreenRows = uint32_t;
inline constexpr ScreenRows kAllRows = (ScreenRows{1} << kScreenRows) - 1;

// Reads the screen from the machine's memory (the full megabyte, linear addresses): the mode,
// columns and cursor, and the cells of `rows` (the others keep what `out` held). Touches
// nothing but that memory and `out`, so a signal handler may call it.
void ReadScreen(const uint8_t* memory, ScreenState& out, ScreenRows rows = kAllRows);

// The look of a BIOS cursor type: hidden for bit 5 of the start line, or when the start
// line lies below the end line or the character box (the EGA and VGA show nothing then);
// a block when it covers more than half the box, else an underline. The box is 14 lines on
// the monochrome adapter and 8 on a colour one.
CursorLook LookOfCursor(uint16_t cursor_type, bool mono);

// The cursor as the terminal should show it: hidden also when it lies off the screen.
CursorLook ScreenCursorLook(const ScreenState& screen);

}  // namespace pc
