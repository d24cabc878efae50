// The field module's state, shared by its files, in one record that starts as a fresh
// program finds it.
#pragma once

#include <cstdint>

#include "fld.h"

namespace fld {

struct State {
  Field* current = nullptr;  // the field being shown or edited
  int16_t display_slot = FldDefaultDisplaySlot;
  int16_t edit_slot = FldDefaultEditSlot;
  char fill = ' ';
  // The key loop's settings: the hook and the keys that clear and restore a field (no
  // KeyCode is negative, so the defaults match no key); whether typing inserts (the Insert
  // lock, followed through the edit), and whether the next key is the edit's first.
  FldKeyHookFn key_hook = nullptr;
  int16_t clear_key = FldHookClear;
  int16_t restore_key = FldHookRestore;
  int16_t insert_mode = 0;
  int16_t first_key = 0;
};

extern State state;

}  // namespace fld

// Puts the module back as a fresh program finds it: no current field, the default slots
// and fill, no key hook. A process that runs one program after another (a test binary)
// calls it between them.
void FldResetState();
