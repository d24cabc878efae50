// The test programs' key reading: interrupt 16h function 00h, which waits for a key and
// returns its word (scan code high, character low), as a DOS program reads the keyboard.
#pragma once

#include <cstdint>

#include "sy_dos.h"

inline uint16_t ReadBiosKey() {
  RegBlock regs;
  regs.ax = 0x0000;
  SyInt(0x16, &regs);
  return regs.ax;
}
