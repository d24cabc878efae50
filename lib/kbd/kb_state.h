// The keyboard layer's state, shared by its files, in one record that starts as a fresh
// program finds it.
#pragma once

#include <cstdint>

#include "kb.h"

namespace kb {

inline constexpr int16_t kIdleSlots = KbIdleSlots;

struct State {
  // Keys come from DOS standard input first, so that a redirected file is typed before the
  // keyboard; KbFetchDos switches to the BIOS once the file has run dry.
  KbFetchFn fetch = KbFetchDos;
  KbReadyFn ready = KbReadyDos;
  KbFilterFn filter1 = nullptr;
  KbFilterFn filter2 = nullptr;
  int16_t esc_option = 0;
  KbIdleFn idle1[kIdleSlots] = {};
  KbIdleFn idle2[kIdleSlots] = {};
};

extern State state;

}  // namespace kb

// Puts the layer back as a fresh program finds it: keys from DOS standard input, no
// filters, Esc as 27 and empty idle tables. A process that runs one program after another
// (a test binary) calls it between them.
void KbResetState();
