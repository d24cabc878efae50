// The field module's state and the drawing steps its files share.
#pragma once

#include <cstdint>

#include "fld.h"

namespace fld {

extern Field* current;
extern int16_t display_slot;
extern int16_t edit_slot;
extern char fill;

// Puts the field at its place in the current window and draws it there.
void Place(Field* f);
// Draws the text from the field's start, the fill character after it.
void Redraw(Field* f);

}  // namespace fld
