// The keyboard layer as a fresh program finds it: keys from DOS standard input, no filters,
// Esc as 27 and empty idle tables. A fixture that changes any of these calls this in its
// tear-down, so that the next test of the same process starts as a lone one would.
#pragma once

#include "kb.h"

inline void KbResetLayer() {
  KbSetFetch(KbFetchDos, KbReadyDos);
  KbSetFilter(nullptr);
  KbSetFilter2(nullptr);
  KbSetEscCode(0);
  for (int16_t slot = 0; slot < KbIdleSlots; ++slot) {
    KbSetIdle1(slot, nullptr);
    KbSetIdle2(slot, nullptr);
  }
}
