/*
 * Copies the display state out of the machine's memory into a ScreenState, then reduces the raw
 * cursor type to one of three looks. ShownPage settles mode and columns, and the cursor words are
 * read after the cells.
 */
#include "screen_state.h"

#include <algorithm>

#include "bios_data.h"
#include "memory_map.h"

namespace pc {
namespace {

constexpr uint32_t kBda = uint32_t{map::kBiosDataSeg} << 4;

uint8_t Byte(const uint8_t* memory, uint32_t at) { return memory[at]; }
uint16_t Word(const uint8_t* memory, uint32_t at) {
  return static_cast<uint16_t>(memory[at] | memory[at + 1] << 8);
}

}  // namespace

void ReadScreen(const uint8_t* memory, ScreenState& out, ScreenRows rows) {
  const TextPage page = ShownPage(memory);
  out.mode = page.mode;
  out.text = page.text;
  out.cols = page.cols;
  for (int row = 0; row < kScreenRows; ++row) {
    if ((rows >> row & 1) != 0) {
      page.ReadRow(row, &out.cells[static_cast<size_t>(row * kScreenMaxCols)]);
    }
  }
  // The mask keeps the index within eight two-byte cursor positions, whatever the byte in memory
  // holds.
  const uint8_t active = Byte(memory, kBda + bda::kActivePage) & 7;
  const uint16_t pos = Word(memory, kBda + bda::kCursorPos + 2u * active);
  out.cursor_row = pos >> 8;
  out.cursor_col = pos & 0xFF;
  out.cursor_type = Word(memory, kBda + bda::kCursorType);
}

CursorLook LookOfCursor(uint16_t cursor_type, bool mono) {
  if ((cursor_type & 0x2000) != 0) return CursorLook::kHidden;
  const int start = cursor_type >> 8 & 0x1F;
  const int end = cursor_type & 0x1F;
  const int box = mono ? 14 : 8;
  if (start > end || start >= box) return CursorLook::kHidden;
  // Lines past the box do not count. In colour, 0607h gives 7 - 6 + 1 = 2 lines, an underline;
  // 001Fh has its end cut to 7 and gives 8, a block.
  const int lines = std::min(end, box - 1) - start + 1;
  return lines * 2 > box ? CursorLook::kBlock : CursorLook::kUnderline;
}

CursorLook ScreenCursorLook(const ScreenState& screen) {
  if (!screen.text || screen.cursor_row >= kScreenRows || screen.cursor_col >= screen.cols) {
    return CursorLook::kHidden;
  }
  return LookOfCursor(screen.cursor_type, screen.mono());
}

}  // namespace pc
