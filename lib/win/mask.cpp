// Visibility masks: one bit per screen cell, 16 cells a word, so that composing the stack is
// a few hundred word operations per window and the cell writer can move a fully visible
// stretch of 16 cells at once.
#include <cstring>

#include "sy_err.h"
#include "win_internal.h"
#include "win_state.h"

namespace {

uint16_t* NewMask() {
  return static_cast<uint16_t*>(SyAlloc(static_cast<uint16_t>(2 * win::state.mask_words)));
}

// The bits of columns col to col + width - 1 of one mask row, a word at a time.
void SetRowBits(uint16_t* row, int col, int width) {
  const int end = col + width;  // one past the last column
  for (int w = col / 16; w * 16 < end; ++w) {
    const int from = col > w * 16 ? col - w * 16 : 0;
    const int to = end < (w + 1) * 16 ? end - w * 16 : 16;
    const auto bits = static_cast<uint16_t>((0xFFFFu << from) & (0xFFFFu >> (16 - to)));
    row[w] = static_cast<uint16_t>(row[w] | bits);
  }
}

void Clear(uint16_t* mask) { std::memset(mask, 0, 2 * static_cast<size_t>(win::state.mask_words)); }

void Rect(uint16_t* mask, int row, int col, int height, int width) {
  Clear(mask);
  // The window system keeps its rectangles on the screen; anything else is cut to the mask
  // rather than written beyond it.
  if (row < 0) {
    height += row;
    row = 0;
  }
  if (col < 0) {
    width += col;
    col = 0;
  }
  if (row + height > win::state.mask_rows) height = win::state.mask_rows - row;
  if (col + width > win::state.words_per_row * 16) width = win::state.words_per_row * 16 - col;
  if (height <= 0 || width <= 0) return;
  // The row pattern is built once in mask row 0 and copied down.
  SetRowBits(mask, col, width);
  for (int r = row; r < row + height; ++r) {
    if (r == 0) continue;
    std::memcpy(mask + r * win::state.words_per_row, mask,
                2 * static_cast<size_t>(win::state.words_per_row));
  }
  if (row > 0) std::memset(mask, 0, 2 * static_cast<size_t>(win::state.words_per_row));
}

// The words of rows row to row + height - 1, clipped to the mask: outside them a rectangle
// has no cells, so the claims need not look there.
struct Span {
  int first, end;
};

Span RowsOf(int row, int height) {
  int first = row < 0 ? 0 : row;
  int end = row + height > win::state.mask_rows ? win::state.mask_rows : row + height;
  if (end < first) end = first;
  return {first * win::state.words_per_row, end * win::state.words_per_row};
}

bool Inside(int16_t row, int16_t col) {
  return row >= 0 && col >= 0 && row < win::state.mask_rows && col < win::state.words_per_row * 16;
}

}  // namespace

void MaskSysInit(int16_t rows, int16_t cols) {
  win::state.mask_rows = rows;
  win::state.words_per_row = static_cast<int16_t>((cols + 15) / 16);
  win::state.mask_words = static_cast<int16_t>(rows * win::state.words_per_row);
  win::state.free_mask = NewMask();
  win::state.exposed = NewMask();
  win::state.frame = NewMask();
}

void MaskSysTerm() {
  SyFree(win::state.free_mask);
  SyFree(win::state.exposed);
  SyFree(win::state.frame);
  win::state.free_mask = win::state.exposed = win::state.frame = win::state.mask = nullptr;
}

uint16_t* MaskAlloc() { return NewMask(); }

void MaskFree(uint16_t* mask) {
  if (win::state.mask == mask) win::state.mask = nullptr;
  SyFree(mask);
}

uint16_t* MaskSelect(uint16_t* mask) {
  uint16_t* const previous = win::state.mask;
  win::state.mask = mask;
  return previous;
}

uint16_t* MaskCurrent() { return win::state.mask; }

void MaskResetFree() {
  for (int i = 0; i < win::state.mask_words; ++i) win::state.free_mask[i] = 0xFFFF;
}

void MaskRect(int16_t row, int16_t col, int16_t height, int16_t width) {
  Rect(win::state.mask, row, col, height, width);
}

void MaskClaim(int16_t row, int16_t col, int16_t height, int16_t width) {
  Rect(win::state.mask, row, col, height, width);
  const Span span = RowsOf(row, height);
  for (int i = span.first; i < span.end; ++i) {
    win::state.mask[i] &= win::state.free_mask[i];
    win::state.free_mask[i] = static_cast<uint16_t>(win::state.free_mask[i] & ~win::state.mask[i]);
  }
}

void MaskClaimNew(int16_t row, int16_t col, int16_t height, int16_t width) {
  // Outside the rectangle's rows the window has no cells now, so none of them are new.
  const Span span = RowsOf(row, height);
  Clear(win::state.exposed);
  for (int i = span.first; i < span.end; ++i) win::state.exposed[i] = win::state.mask[i];
  Rect(win::state.mask, row, col, height, width);
  for (int i = span.first; i < span.end; ++i) {
    const uint16_t v = win::state.mask[i] & win::state.free_mask[i];
    win::state.mask[i] = v;
    win::state.free_mask[i] = static_cast<uint16_t>(win::state.free_mask[i] & ~v);
    win::state.exposed[i] = static_cast<uint16_t>(v & ~win::state.exposed[i]);
  }
  win::state.mask = win::state.exposed;
}

void MaskFrame(int16_t row, int16_t col, int16_t height, int16_t width) {
  const uint16_t* const old = win::state.mask;
  win::state.mask = win::state.frame;
  Rect(win::state.frame, row, col, height, width);
  for (int i = 0; i < win::state.mask_words; ++i)
    win::state.frame[i] = static_cast<uint16_t>(~win::state.frame[i] & old[i]);
}

int16_t MaskTest(int16_t row, int16_t col) {
  if (win::state.mask == nullptr || !Inside(row, col)) return 0;
  return static_cast<int16_t>(
      (win::state.mask[row * win::state.words_per_row + col / 16] >> (col % 16)) & 1);
}

uint16_t* MaskAt(int16_t row, int16_t col, int16_t* bit) {
  *bit = 0;
  if (win::state.mask == nullptr || !Inside(row, col)) return nullptr;
  *bit = static_cast<int16_t>(col % 16);
  return win::state.mask + row * win::state.words_per_row + col / 16;
}

int16_t MaskRunAny(int16_t row, int16_t col, int16_t count) {
  if (win::state.mask == nullptr || count <= 0 || !Inside(row, col)) return 0;
  int end = col + count;
  if (end > win::state.words_per_row * 16) end = win::state.words_per_row * 16;
  const uint16_t* words = win::state.mask + row * win::state.words_per_row;
  for (int w = col / 16; w * 16 < end; ++w) {
    const int from = col > w * 16 ? col - w * 16 : 0;
    const int to = end < (w + 1) * 16 ? end - w * 16 : 16;
    if ((words[w] & (0xFFFFu << from) & (0xFFFFu >> (16 - to))) != 0) return 1;
  }
  return 0;
}

int16_t MaskRowsAny(int16_t row, int16_t height) {
  if (win::state.mask == nullptr) return 0;
  const Span span = RowsOf(row, height);
  for (int i = span.first; i < span.end; ++i)
    if (win::state.mask[i] != 0) return 1;
  return 0;
}
