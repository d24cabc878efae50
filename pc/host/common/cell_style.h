// How a PC attribute byte looks on the terminal.
//
// Colour adapter: bits 0-2 foreground, bit 3 intensity (the bright foreground colours),
// bits 4-6 background, bit 7 blink. The PC numbers its colours blue 1, green 2, red 4; the
// ANSI colours of terminals have red 1, green 2, blue 4, so the three bits are reversed.
//
// Monochrome adapter: the rules of screen_look.h (MonoStyleOf), as terminal styles.
#pragma once

#include <cstdint>

#include "screen_look.h"

namespace pc {

enum class Palette : uint8_t {
  kMono,      // no colours: intensity, underline, reverse, blink
  kColour8,   // eight colours: the bright foregrounds are the bold ones
  kColour16,  // sixteen colours: the bright foregrounds are colours 8 to 15
  kExact,     // numbered as kColour16, shown in the colour adapter's own colours
};

struct CellStyle {
  int8_t fg = -1;  // ANSI colour number, -1 for the terminal's default
  int8_t bg = -1;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  bool hidden = false;  // draw a blank, whatever the character
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// ANSI colour number of a PC colour 0..7.
inline constexpr int8_t kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

CellStyle StyleOfAttribute(uint8_t attr, Palette palette);

// The colour adapter's colour (kAdapterColours) of ANSI colour number 0..15 (kColour16's
// numbering).
Rgb CgaColour(int ansi);

// The nearest of the 240 fixed entries (16 to 255) of a 256-colour terminal: the 6 x 6 x 6
// colour cube and the grey ramp. The first sixteen are the terminal's own, whose colours
// nobody knows.
int Nearest256(Rgb colour);

}  // namespace pc
