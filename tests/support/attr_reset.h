// The attribute table as a fresh program finds it: every slot white on black with the
// alternate foreground 1, slot 1 bright, slot 2 reversed, no toggles, slot 0 current. A
// fixture that changes the table calls this in its tear-down, so that the next test of the
// same process starts as a lone one would.
#pragma once

#include "attr.h"

inline void AttrResetTable() {
  for (int16_t slot = 0; slot < AttrSlots; ++slot) {
    const int16_t style = slot == 1 ? AttrBright : slot == 2 ? AttrReverse : 0;
    AttrSet(slot, 7, 0, 1, style);
  }
  AttrSelect(0);
}
