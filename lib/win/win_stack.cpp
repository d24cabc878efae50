// The window stack: records, their lifecycle, frames and titles, and the start and stop of
// the whole window system.
#include "attr.h"
#include "str.h"
#include "sy_err.h"
#include "win_internal.h"
#include "win_state.h"

namespace win {

// Filled from the defaults in State, so the writer is VidBiosWrite and the screen is on before
// WinSysInit has run.
State state;

}  // namespace win

// Only overwrites the record: no window is freed and no interrupt unhooked, so a stack still in
// place would be lost.
void WinResetState() { win::state = win::State{}; }

namespace {

constexpr uint8_t kVideoInt = 0x10;
constexpr int16_t kMaskRows = 25;
constexpr int16_t kMaskCols = 80;
constexpr int16_t kSizeMax = 255;

void Check(const Window* window) { SyCheckSig(window, SySigWindow); }

// The low bound is tested last and so wins when the range is empty: Clamp(5, 3, 1) gives 3. WinFit
// can pass such ranges when a frame leaves little room.
int16_t Clamp(int16_t value, int low, int high) {
  int v = value;
  if (v > high) v = high;
  if (v < low) v = low;
  return static_cast<int16_t>(v);
}

// Clamps in place, noting in changed whether it had to.
void Fit(int16_t& value, int low, int high, int16_t& changed) {
  const int16_t fitted = Clamp(value, low, high);
  if (fitted != value) changed = 1;
  value = fitted;
}

}  // namespace

Window* WinCurrentRecord() { return win::state.window; }

// Returns -1 both when the system already runs and when the background cannot be created.
int16_t WinSysInit() {
  if (win::state.active != 0) return -1;
  MaskSysInit(kMaskRows, kMaskCols);
  VidInit();
  // Must be set before the calls below: WinSelect selects nothing while it is 0, and WinSysTerm
  // would return at once instead of undoing a failed start.
  win::state.active = 1;
  // An untrapped error then gives interrupt 10h back before its message is written.
  SySetTermHook(WinSysTerm);
  win::state.background = WinCreate(0, 0, kMaskRows, kMaskCols, AttrCurrent());
  if (win::state.background == nullptr) {
    WinSysTerm();
    return -1;
  }
  WinSelect(win::state.background);
  win::state.hook = SyIsrHook(kVideoInt, WinBiosHandler);
  WinRedrawAll();
  // Switched only once the background is selected, since WinWriteCells drops its text when there
  // is no current window.
  WinSetWriter(WinWriter);
  return 0;
}

void WinSysTerm() {
  if (win::state.active == 0) return;
  // Cleared first, so a second call returns at once and the WinSelect inside WinDestroy does
  // nothing while the stack is taken down.
  win::state.active = 0;
  if (win::state.hook != nullptr) SyIsrUnhook(win::state.hook);
  win::state.hook = nullptr;
  SySetTermHook(nullptr);
  WinScreenOn(0);
  // Moves the background to the bottom of the stack, so the loop destroys it last. It is null when
  // WinSysInit failed to create it.
  if (win::state.background != nullptr) WinHide(win::state.background);
  while (WinTop() != nullptr) WinDestroy(WinTop());
  win::state.window = nullptr;
  win::state.background = nullptr;
  ImgSelect(nullptr);
  MaskSysTerm();
  WinSetWriter(VidBiosWrite);
  VidSetCursor(23, 0);
}

int16_t WinSysActive() { return win::state.active; }

// The new window goes to the bottom of the stack and nothing is redrawn; WinShow brings it to the
// top. Height and width are held to 1..255.
Window* WinCreate(int16_t row, int16_t col, int16_t height, int16_t width, int16_t slot) {
  height = Clamp(height, 1, kSizeMax);
  width = Clamp(width, 1, kSizeMax);
  const int16_t previous = AttrSelect(slot);
  // Made before the record and the mask, so a failure here returns with nothing else to release.
  // The slot is selected only to read the attribute byte for the image.
  ScreenImage* const image = ImgCreate(height, width, AttrGetByte());
  AttrSelect(previous);
  if (image == nullptr) return nullptr;
  auto* window = static_cast<Window*>(SyAlloc(sizeof(Window)));
  window->signature = SySigWindow;
  window->mask = MaskAlloc();
  window->image = image;
  window->top = row;
  window->left = col;
  window->height = height;
  window->width = width;
  window->slot = slot;
  // Cuts the window to the screen but leaves its image at full size: without a frame on 80
  // columns, width 20 at column 70 becomes 10, and the image keeps 20.
  WinFit(1, window);
  WinAppend(window);
  return window;
}

int16_t WinDestroy(Window* window) {
  Check(window);
  const bool was_current = window == win::state.window;
  if (const int16_t missing = WinUnlink(window); missing != 0) return missing;
  window->signature = 0;
  if (was_current) {
    ImgSelect(nullptr);
    MaskSelect(nullptr);
    // Has to be null before the WinSelect below, which would otherwise store a slot in the record
    // just freed.
    win::state.window = nullptr;
  }
  ImgDestroy(window->image);
  MaskFree(window->mask);
  if (window == win::state.background) win::state.background = nullptr;
  SyFree(window);
  if (win::state.stack != nullptr) {
    if (was_current) WinSelect(win::state.stack);
    WinRecompose(nullptr);
  }
  return 0;
}

// Changes only the stacking order, not the current window. Null stands for the background; a
// window that is not on the stack gives 1.
int16_t WinShow(Window* window) {
  if (window == nullptr) window = win::state.background;
  Check(window);
  if (window == win::state.stack) return 0;
  if (const int16_t missing = WinUnlink(window); missing != 0) return missing;
  window->next = win::state.stack;
  win::state.stack = window;
  WinRecompose(nullptr);
  return 0;
}

// The window stays on the stack, below all others, and stays current if it was.
int16_t WinHide(Window* window) {
  if (window == nullptr) window = win::state.background;
  Check(window);
  if (const int16_t missing = WinUnlink(window); missing != 0) return missing;
  WinAppend(window);
  WinRecompose(nullptr);
  return 0;
}

// Returns null for the background and takes null to mean it, so a caller can hand the result back
// to restore the earlier selection.
Window* WinSelect(Window* window) {
  Window* const previous = win::state.window;
  if (win::state.active == 0) return previous;
  if (window == nullptr) window = win::state.background;
  Check(window);
  win::state.window = window;
  ImgSelect(window->image);
  MaskSelect(window->mask);
  // Each window carries away the slot that was current while it was current. The slots are
  // swapped before the cursor is placed: placing it may scroll the view, and the redraw that
  // follows selects other windows, which would otherwise carry off this window's slot.
  const int16_t slot = AttrSelect(window->slot);
  if (previous != nullptr) previous->slot = slot;
  WinPlaceCursor();
  return previous == win::state.background ? nullptr : previous;
}

Window* WinCurrent() {
  return win::state.window == win::state.background ? nullptr : win::state.window;
}
Window* WinBackground() { return win::state.background; }

void WinGetCursor(int16_t* row, int16_t* col) {
  *row = win::state.window != nullptr ? win::state.window->cursor_row : int16_t{0};
  *col = win::state.window != nullptr ? win::state.window->cursor_col : int16_t{0};
}

// Stores the position unchecked; WinWriteCells clips what falls outside the image.
void WinSetCursor(int16_t row, int16_t col) {
  if (win::state.window == nullptr) return;
  win::state.window->cursor_row = row;
  win::state.window->cursor_col = col;
}

Window* WinTop() { return win::state.stack; }

Window* WinNext(Window* window) {
  Check(window);
  return window->next;
}

// Walks the links rather than the windows, so the top one needs no special case. Returns 1 when
// the window is not found.
int16_t WinUnlink(Window* window) {
  Check(window);
  for (Window** link = &win::state.stack; *link != nullptr; link = &(*link)->next) {
    if (*link == window) {
      *link = window->next;
      window->next = nullptr;
      return 0;
    }
  }
  return 1;
}

// A window already on the stack must be unlinked first: clearing its next would cut off those
// below it.
void WinAppend(Window* window) {
  Check(window);
  Window** link = &win::state.stack;
  while (*link != nullptr) link = &(*link)->next;
  *link = window;
  window->next = nullptr;
}

void WinSetFrame(Window* window, int16_t slot) {
  WinSetBorder(window, 1, 1, 1, 1, WinDefaultFrame(), slot);
}

void WinSetBorder(Window* window, int16_t top, int16_t left, int16_t bottom, int16_t right,
                  const char* chars, int16_t slot) {
  Check(window);
  const int rows = VidScreenRows();
  const int cols = VidScreenCols();
  top = Clamp(top, 0, rows - 1);
  bottom = Clamp(bottom, 0, rows - top);
  left = Clamp(left, 0, cols - 1);
  right = Clamp(right, 0, cols - left);
  window->frame_top = top;
  // Holds both edges together; the bottom one is recovered as frame_vert - frame_top.
  window->frame_vert = static_cast<int16_t>(top + bottom);
  window->frame_left = left;
  window->frame_horz = static_cast<int16_t>(left + right);
  window->frame_slot = slot == -1 ? window->slot : slot;
  WinFrameChars(chars, window->frame_chars);
  window->flags = static_cast<int16_t>(window->flags | WinFramed);
  // The frame takes room from the window: with edges of 1 on 80 columns, a window at column 0 of
  // width 80 moves to column 1 and shrinks to 78.
  WinFit(1, window);
  WinRecompose(window);
  Window* const previous = WinSelect(window);
  WinRefresh();
  WinDrawFrame();
  WinSelect(previous);
}

void WinFrameChars(const char* chars, uint8_t out[9]) {
  int i = 0;
  for (; i < 9 && chars[i] != 0; ++i) out[i] = static_cast<uint8_t>(chars[i]);
  for (; i < 9; ++i) out[i] = ' ';
}

const char* WinDefaultFrame() { return win::state.default_frame; }

void WinSetDefaultFrame(const char* chars) {
  int i = 0;
  for (; i < 9 && chars[i] != 0; ++i) win::state.default_frame[i] = chars[i];
  // At most index 9, the last of the ten. A shorter string is stored short, and WinFrameChars
  // blanks the rest.
  win::state.default_frame[i] = 0;
}

int16_t WinSetTitle(Window* window, int16_t position, int16_t alignment, const char* text) {
  Check(window);
  if ((window->flags & WinFramed) == 0) return 0;
  if (position == 0) position = 1;
  // With edges of 1 the range is -1..1, so 3 becomes 1 and -4 becomes -1.
  window->title_pos = Clamp(position, -(window->frame_vert - window->frame_top), window->frame_top);
  window->title_align = alignment;
  int16_t length = 0;
  // Longer text is cut at WinTitleMax; no terminator is stored, title_len carries the length.
  while (length < WinTitleMax && text[length] != 0) {
    window->title[length] = static_cast<uint8_t>(text[length]);
    ++length;
  }
  window->title_len = length;
  window->flags = static_cast<int16_t>(window->flags | WinTitled);
  Window* const previous = WinSelect(window);
  WinDrawFrame();
  WinSelect(previous);
  return 1;
}

// Mode 0 keeps the size where it can and moves the window; other modes keep the position and
// shrink it. Returns 1 if anything changed.
int16_t WinFit(int16_t mode, Window* window) {
  Check(window);
  Window& w = *window;
  int16_t changed = 0;
  // One past the last row the window itself may use: 25 rows with edges of 1 give 24.
  const int rows = VidScreenRows() - w.frame_vert + w.frame_top;
  const int cols = VidScreenCols() - w.frame_horz + w.frame_left;
  const int image_rows = w.image->rows;
  const int image_cols = w.image->cols;
  if (mode == 0) {
    Fit(w.height, 0, rows - w.frame_top, changed);
    Fit(w.width, 0, cols - w.frame_left, changed);
    Fit(w.height, 0, image_rows, changed);
    Fit(w.width, 0, image_cols, changed);
    // Follows the size steps because its bound uses the fitted height: with a limit of 24, 10 rows
    // at row 20 move up to 14.
    Fit(w.top, w.frame_top, rows - w.height, changed);
    Fit(w.left, w.frame_left, cols - w.width, changed);
    Fit(w.view_row, 0, image_rows - w.height, changed);
    Fit(w.view_col, 0, image_cols - w.width, changed);
  } else {
    Fit(w.top, w.frame_top, rows, changed);
    Fit(w.left, w.frame_left, cols, changed);
    Fit(w.view_row, 0, image_rows, changed);
    Fit(w.view_col, 0, image_cols, changed);
    // Here the position is settled first: the same 10 rows stay at row 20 and are cut to 4.
    Fit(w.height, 0, rows - w.top, changed);
    Fit(w.width, 0, cols - w.left, changed);
    Fit(w.height, 0, image_rows - w.view_row, changed);
    Fit(w.width, 0, image_cols - w.view_col, changed);
  }
  return changed;
}
