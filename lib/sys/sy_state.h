// The system layer's state, shared by its files, in one record that starts as a fresh
// program finds it: the error and its traps and hooks, the DOS and far-block settings, the
// hooks' stack size and the video state.
#pragma once

#include <cstdint>

#include "sy_err.h"
#include "vid.h"

namespace sys {

struct TrapRecord;

struct State {
  int16_t last_error = 0;
  TrapRecord* trap_top = nullptr;  // the innermost trap; the others hang from it
  SyHookFn term_hook = nullptr;
  SyHookFn exit_hook = nullptr;
  SyErrTextFn err_text_hook = nullptr;
  uint16_t last_dos_error = 0;
  int16_t far_from_heap = 0;
  uint16_t stack_size = 1024;  // of the private stack of each interrupt hook
  int16_t output_method = 0;
  uint16_t bios_seg = 0;  // the vector that output through the video BIOS calls
  uint16_t bios_off = 0;
  uint16_t video_seg = VidColourSeg;
  int16_t screen_cols = 80;
  int16_t recorded_mode = 0;
  uint16_t recorded_cursor_type = 0;
  int16_t recorded_page = 0;
  int16_t cursor_page = 0;
  int16_t cursor_shape = VidCursorNormal;
};

extern State state;

}  // namespace sys

// Puts the layer back as a fresh program finds it: no error, no trap or hook, the defaults
// of DOS memory, the hooks' stack and the video. A process that runs one program after
// another (a test binary) calls it between them, once no trap of the last one is armed.
void SyResetState();
