// The keyboard filter that moves, sizes and scrolls the current window, and the bell: the
// window system's only calls into the keyboard and sound layer.
#include "kb.h"
#include "sy_sound.h"
#include "win_internal.h"
#include "win_state.h"

namespace {

// Scroll Lock turns a key into its table form with bit 15 set, so one table can give the
// same keys a window meaning only while the lock is on.
constexpr uint16_t kLockedKey = 0x8000;

int16_t Sum(int a, int b) { return static_cast<int16_t>(a + b); }

// The action of table entry j on the current window.
void Act(int j) {
  const Window* w = WinCurrent();
  const int rows = VidScreenRows();
  const int cols = VidScreenCols();
  if (j < 12) {
    // Up, right, down, left: move by, scroll the view by, size by.
    static constexpr int kDy[4] = {-1, 0, 1, 0};
    static constexpr int kDx[4] = {0, 1, 0, -1};
    const auto op = static_cast<int16_t>((j / 4) * 2 + 1);
    // The height shrinks with up and grows with down, the width grows with right and
    // shrinks with left: the arrows pull the bottom right corner.
    WinMove(op, static_cast<int16_t>(kDy[j % 4] * win::state.step),
            static_cast<int16_t>(kDx[j % 4] * win::state.step));
    return;
  }
  if (j == 22) {
    win::state.step = win::state.step == 1 ? 5 : 1;
    return;
  }
  if (w == nullptr) return;
  const int ir = w->image->rows;
  const int ic = w->image->cols;
  switch (j) {
    case 12:
      WinMove(0, 0, 0);
      break;
    case 13:
      WinMove(0, Sum(rows, -w->height), 0);
      break;
    case 14:
      WinMove(0, 0, Sum(cols, -w->width));
      break;
    case 15:
      WinMove(0, Sum(rows, -w->height), Sum(cols, -w->width));
      break;
    case 16:
      WinMove(2, 0, 0);
      break;
    case 17:
      WinMove(2, Sum(ir, -w->height), 0);
      break;
    case 18:
      WinMove(2, 0, Sum(ic, -w->width));
      break;
    case 19:
      WinMove(2, Sum(ir, -w->height), Sum(ic, -w->width));
      break;
    case 20:
      WinMove(4, w->height, Sum(cols - w->frame_horz + w->frame_left, -w->left));
      break;
    case 21:
      WinMove(4, Sum(rows - w->frame_vert + w->frame_top, -w->top), w->width);
      break;
    default:
      break;
  }
}

}  // namespace

void WinBell() { SyBeep(); }

int16_t WinKeyFilter(int16_t on) {
  const int16_t previous = win::state.filter_on;
  win::state.filter_on = on != 0 ? 1 : 0;
  KbSetFilter2(win::state.filter_on != 0 ? WinKeyControl : nullptr);
  return previous;
}

const uint16_t* WinSetKeyTable(const uint16_t* table) {
  const uint16_t* previous = win::state.key_table;
  win::state.key_table = table;
  return previous;
}

const uint16_t* WinKeyTable() { return win::state.key_table; }

uint16_t WinKeyControl(uint16_t key) {
  if ((KbShiftState() & KbScrollLock) != 0) key = static_cast<uint16_t>(key | kLockedKey);
  if (win::state.key_table == nullptr) return static_cast<uint16_t>(key & ~kLockedKey);
  int j = 0;
  while (j < WinKeyCount && win::state.key_table[j] != key) ++j;
  if (j == WinKeyCount) return static_cast<uint16_t>(key & ~kLockedKey);
  Act(j);
  return 0;
}
