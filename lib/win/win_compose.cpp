// Composition: which screen cells each window owns, and the drawing of a window's image,
// frame and cursor through its visibility mask. Walking the stack from the top down, every
// window claims the cells of its outer rectangle that no window above has taken, so a window
// never overwrites a cell of one above it and the screen needs no back buffer.
#include "attr.h"
#include "win_internal.h"
#include "win_state.h"

namespace {

constexpr int kFrameRowCells = 160;

uint16_t frame_row[kFrameRowCells];

// Outer rectangle of a window, frame included.
struct Outer {
  int16_t row, col, height, width;
};

Outer OuterOf(const Window& w) {
  return {static_cast<int16_t>(w.top - w.frame_top), static_cast<int16_t>(w.left - w.frame_left),
          static_cast<int16_t>(w.height + w.frame_vert),
          static_cast<int16_t>(w.width + w.frame_horz)};
}

uint16_t Cell(uint8_t ch, uint16_t attr) {
  return static_cast<uint16_t>(((attr & 0xFF) << 8) | ch);
}

// One frame row: a first cell, width - 2 middle cells and a last cell, through the mask.
void PutFrameRow(int16_t row, int16_t col, int16_t width, const uint8_t* chars, uint16_t attr) {
  const int n = width < kFrameRowCells ? width : kFrameRowCells;
  if (n <= 0 || MaskRunAny(row, col, static_cast<int16_t>(n)) == 0) return;
  frame_row[0] = Cell(chars[0], attr);
  for (int i = 1; i < n - 1; ++i) frame_row[i] = Cell(chars[1], attr);
  if (n > 1) frame_row[n - 1] = Cell(chars[2], attr);
  int16_t bit = 0;
  const uint16_t* word = MaskAt(row, col, &bit);
  if (word != nullptr) VidPutCells(frame_row, row, col, static_cast<int16_t>(n), word, bit);
}

// The current window's outer rectangle given to one of the mask claims.
void ClaimOuter(void (*claim)(int16_t row, int16_t col, int16_t height, int16_t width)) {
  const Window* w = WinCurrentRecord();
  if (w == nullptr) return;
  const Outer o = OuterOf(*w);
  claim(o.row, o.col, o.height, o.width);
}

// Walks the stack from the top down, claiming with claim, drawing every window but spare.
void Compose(void (*claim)(), const Window* spare) {
  MaskResetFree();
  Window* const keep = WinCurrent();
  const int16_t old = WinTrackCursor(0);
  for (Window* w = WinTop(); w != nullptr; w = w->next) {
    WinSelect(w);
    claim();
    // A window with no cell to draw (covered, or nothing newly exposed) is passed over.
    const Outer o = OuterOf(*w);
    if (w != spare && MaskRowsAny(o.row, o.height) != 0) {
      WinRefresh();
      WinDrawFrame();
    }
  }
  WinTrackCursor(old);
  WinSelect(keep);
}

}  // namespace

void WinRecompose(Window* spare) { Compose(WinClaimNewArea, spare); }
void WinRedrawAll() { Compose(WinClaimArea, nullptr); }

void WinRepaint() {
  if (win::state.screen_on == 0) return;
  Window* const keep = WinCurrent();
  for (Window* w = WinTop(); w != nullptr; w = w->next) {
    WinSelect(w);
    WinRefresh();
    WinDrawFrame();
  }
  WinSelect(keep);
}

int16_t WinScreenOn(int16_t on) {
  const int16_t previous = win::state.screen_on;
  win::state.screen_on = on != 0 ? 1 : 0;
  if (win::state.screen_on != 0) WinRepaint();
  return previous;
}

int16_t WinScreenIsOn() { return win::state.screen_on; }

int16_t WinTrackCursor(int16_t on) {
  const int16_t previous = win::state.tracking;
  win::state.tracking = on != 0 ? 1 : 0;
  return previous;
}

int16_t WinTracking() { return win::state.tracking; }

void WinClaimArea() { ClaimOuter(MaskClaim); }
void WinClaimNewArea() { ClaimOuter(MaskClaimNew); }

void WinRefresh() {
  const Window* w = WinCurrentRecord();
  if (win::state.screen_on == 0 || w == nullptr) return;
  for (int16_t i = 0; i < w->height; ++i) {
    const auto row = static_cast<int16_t>(w->top + i);
    if (MaskRunAny(row, w->left, w->width) == 0) continue;  // no far copy for a hidden row
    const uint16_t* cells = ImgRow(static_cast<int16_t>(w->view_row + i)) + w->view_col;
    int16_t bit = 0;
    const uint16_t* word = MaskAt(row, w->left, &bit);
    if (word != nullptr) VidPutCells(cells, row, w->left, w->width, word, bit);
  }
}

void WinDrawFrame() {
  Window* w = WinCurrentRecord();
  if (w == nullptr || (w->flags & WinFramed) == 0 || win::state.screen_on == 0) return;
  MaskFrame(w->top, w->left, w->height, w->width);
  const int16_t previous = AttrSelect(w->frame_slot);
  const uint16_t attr = AttrGetByte();
  AttrSelect(previous);
  const Outer o = OuterOf(*w);
  auto r = o.row;
  PutFrameRow(r++, o.col, o.width, w->frame_chars, attr);
  // Thick frames draw their extra rows as middle rows: the fill shows inside the outer ring.
  for (int i = 0; i < o.height - 2; ++i) PutFrameRow(r++, o.col, o.width, w->frame_chars + 3, attr);
  PutFrameRow(r, o.col, o.width, w->frame_chars + 6, attr);
  if ((w->flags & WinTitled) != 0 && w->title_len > 0) {
    int row = o.row + w->title_pos - 1;
    if (w->title_pos < 0) row += o.height + 1;
    int col = 0;
    if (w->title_align == 0) {
      col = o.col + 1;
    } else if (w->title_align == 2) {
      const int spare = o.width - w->title_len;
      col = o.col + (spare >= 0 ? spare / 2 : -((1 - spare) / 2));
    } else {
      col = o.col + o.width - w->title_len - 1;
    }
    for (int i = 0; i < w->title_len; ++i)
      w->title[i] = Cell(static_cast<uint8_t>(w->title[i]), attr);
    // A title longer than its frame is cut at the screen's edges, so that its run never
    // wraps onto the next screen row; inside the screen the frame mask keeps it to the frame.
    const int skip = col < 0 ? -col : 0;
    const int end = col + w->title_len < VidScreenCols() ? col + w->title_len : VidScreenCols();
    int16_t bit = 0;
    const auto r16 = static_cast<int16_t>(row);
    const auto c16 = static_cast<int16_t>(col + skip);
    const uint16_t* word = MaskAt(r16, c16, &bit);
    if (word != nullptr && end > col + skip)
      VidPutCells(w->title + skip, r16, c16, static_cast<int16_t>(end - col - skip), word, bit);
  }
  MaskSelect(w->mask);
}

void WinPlaceCursor() {
  Window* w = WinCurrentRecord();
  if (win::state.screen_on == 0 || win::state.tracking == 0 || w == nullptr) return;
  auto row = static_cast<int16_t>(w->top - w->view_row + w->cursor_row);
  auto col = static_cast<int16_t>(w->left - w->view_col + w->cursor_col);
  // Asked again only after the view has moved: nothing else changes what it answers.
  int16_t visible = WinCellVisible(row, col);
  if (visible == 0 && (w->flags & WinFollowCursor) != 0) {
    const auto dy = static_cast<int16_t>(row - w->top >= w->height ? w->height / 2 : 0);
    const auto dx = static_cast<int16_t>(col - w->left >= w->width ? w->width / 2 : 0);
    if (dy != 0 || dx != 0) {
      WinMove(3, dy, dx);
      row = static_cast<int16_t>(w->top - w->view_row + w->cursor_row);
      col = static_cast<int16_t>(w->left - w->view_col + w->cursor_col);
      visible = WinCellVisible(row, col);
    }
  }
  if (visible == 0) {
    row = VidScreenRows();
    col = 0;
  }
  VidSetCursorRaw(row, col);
}

int16_t WinCellVisible(int16_t row, int16_t col) {
  const Window* w = WinCurrentRecord();
  if (w == nullptr || MaskTest(row, col) == 0) return 0;
  const int r = row - w->top;
  const int c = col - w->left;
  return r >= 0 && r < w->height && c >= 0 && c < w->width ? 1 : 0;
}

void WinOrigin(int16_t* row, int16_t* col) {
  const Window* w = WinCurrentRecord();
  *row = w != nullptr ? static_cast<int16_t>(w->top - w->view_row) : int16_t{0};
  *col = w != nullptr ? static_cast<int16_t>(w->left - w->view_col) : int16_t{0};
}

int16_t WinMove(int16_t op, int16_t dy, int16_t dx) {
  Window* w = WinCurrent();
  if (w == nullptr) return 0;
  const int16_t before[6] = {w->top, w->left, w->height, w->width, w->view_row, w->view_col};
  // Operations 0 and 1 set or add to the position, 2 and 3 the view, 4 and 5 the size.
  static constexpr int16_t Window::*kPairs[3][2] = {{&Window::top, &Window::left},
                                                    {&Window::view_row, &Window::view_col},
                                                    {&Window::height, &Window::width}};
  if (op >= 0 && op <= 5) {
    int16_t Window::*const row = kPairs[op / 2][0];
    int16_t Window::*const col = kPairs[op / 2][1];
    const bool by = op % 2 == 1;
    w->*row = static_cast<int16_t>((by ? w->*row : 0) + dy);
    w->*col = static_cast<int16_t>((by ? w->*col : 0) + dx);
  }
  int16_t result = WinFit(0, w);
  const int16_t after[6] = {w->top, w->left, w->height, w->width, w->view_row, w->view_col};
  bool moved = false;
  for (int i = 0; i < 6; ++i) moved = moved || before[i] != after[i];
  if (moved) {
    const int16_t old = WinTrackCursor(0);
    WinRecompose(w);
    WinRefresh();
    WinDrawFrame();
    WinTrackCursor(old);
    result = static_cast<int16_t>(result | 2);
  }
  return result;
}
