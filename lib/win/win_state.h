// The window system's state, shared by its files, in one record that starts as a fresh
// program finds it.
#pragma once

#include <cstdint>

#include "sy_dos.h"
#include "vid.h"
#include "win.h"

namespace win {

struct State {
  // The stack (win_stack): whether the system runs, the top window (the others hang from
  // it by next), the current one, the background, the video interrupt's hook, and the
  // frame new windows get: the single-line box of code page 437 with a blank fill, and a
  // terminating zero.
  int16_t active = 0;
  Window* stack = nullptr;
  Window* window = nullptr;
  Window* background = nullptr;
  IsrHook* hook = nullptr;
  char default_frame[10] = {'\xDA', '\xC4', '\xBF', '\xB3', ' ', '\xB3', '\xC0', '\xC4', '\xD9', 0};
  // Composition (win_compose): whether the screen is written, whether the cursor follows
  // the current window.
  int16_t screen_on = 1;
  int16_t tracking = 1;
  // The masks (mask): their rows, words a row (W) and words (N); the cells still free, the
  // cells newly visible in the window being composed, the visible cells of the frame being
  // drawn, and the mask drawing goes through.
  int16_t mask_rows = 0;
  int16_t words_per_row = 0;
  int16_t mask_words = 0;
  uint16_t* free_mask = nullptr;
  uint16_t* exposed = nullptr;
  uint16_t* frame = nullptr;
  uint16_t* mask = nullptr;
  ScreenImage* image = nullptr;  // the image drawing goes to (img)
  // The window keys (win_kbd): whether they act, their table, the step of a move or size.
  int16_t filter_on = 0;
  const uint16_t* key_table = nullptr;
  int16_t step = 1;
  // The print engine's writer (win_print): the window system's own while it runs, the video
  // BIOS before and after.
  CellWriter writer = VidBiosWrite;
};

extern State state;

}  // namespace win

// Puts the window system back as a fresh program finds it. A process that runs one program
// after another (a test binary) calls it between them, once the last one's machine is gone
// or its window system stopped.
void WinResetState();
