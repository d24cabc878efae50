// The attribute layer's state in one record that starts as a fresh program finds it.
#pragma once

#include <cstdint>

#include "attr.h"

namespace attr {

struct State {
  // Slot 1 is the bright scheme and slot 2 the reverse one, so that a program that fills no
  // slot still has normal, highlighted and inverse text.
  AttrSlot table[AttrSlots] = {
      {7, 0, 1, 0, 0}, {7, 0, 1, AttrBright, 0}, {7, 0, 1, AttrReverse, 0}, {7, 0, 1, 0, 0},
      {7, 0, 1, 0, 0}, {7, 0, 1, 0, 0},          {7, 0, 1, 0, 0},           {7, 0, 1, 0, 0},
      {7, 0, 1, 0, 0}, {7, 0, 1, 0, 0},          {7, 0, 1, 0, 0},           {7, 0, 1, 0, 0},
      {7, 0, 1, 0, 0}, {7, 0, 1, 0, 0},          {7, 0, 1, 0, 0},           {7, 0, 1, 0, 0},
  };
  int16_t current = 0;
  uint16_t attr_byte = 0x07;
};

}  // namespace attr

// Puts the table, the current slot and the attribute byte back as a fresh program finds
// them. A process that runs one program after another (a test binary) calls it between.
void AttrResetState();
