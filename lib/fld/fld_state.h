// The field module's settings, shared by its files.
#pragma once

#include <cstdint>

#include "fld.h"

namespace fld {

extern Field* current;
extern int16_t display_slot;
extern int16_t edit_slot;
extern char fill;

}  // namespace fld
