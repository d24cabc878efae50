/*
 * Turns PC attribute bytes into terminal styles, ANSI colour numbers into RGB, and RGB into the
 * closest fixed entry of a 256-colour terminal.
 */
#include "cell_style.h"

namespace pc {

CellStyle StyleOfAttribute(uint8_t attr, Palette palette) {
  if (palette == Palette::kMono) {
    const MonoStyle mono = MonoStyleOf(attr);
    return CellStyle{.bold = mono.bright,
                     .blink = mono.blink,
                     .underline = mono.underline,
                     .reverse = mono.reverse,
                     .hidden = mono.hidden};
  }
  const int fg = attr & 7;
  const int bg = attr >> 4 & 7;
  const bool bright = (attr & 0x08) != 0;
  CellStyle s;
  s.blink = (attr & 0x80) != 0;
  // kExact takes the bright numbers too: 0x0C gives 1 + 8 = 9.
  s.fg = static_cast<int8_t>(kAnsiOfPc[fg] + (bright && palette != Palette::kColour8 ? 8 : 0));
  s.bold = bright && palette == Palette::kColour8;
  s.bg = kAnsiOfPc[bg];
  return s;
}

Rgb CgaColour(int ansi) {
  // The order is its own inverse.
  return kAdapterColours[static_cast<size_t>(kAnsiOfPc[ansi & 7] | (ansi & 8))];
}

// Compares squared distances strictly, so on a tie the lower entry wins, the cube before the ramp.
int Nearest256(Rgb colour) {
  constexpr int kCube[6] = {0, 95, 135, 175, 215, 255};
  const auto distance = [colour](int r, int g, int b) {
    const int dr = r - colour.r, dg = g - colour.g, db = b - colour.b;
    return dr * dr + dg * dg + db * db;
  };
  int best = 16, best_distance = distance(0, 0, 0);
  for (int i = 0; i < 216; ++i) {
    // Red is the highest base-6 digit: i = 180 gives (255, 0, 0), entry 196.
    const int d = distance(kCube[i / 36], kCube[i / 6 % 6], kCube[i % 6]);
    if (d < best_distance) {
      best = 16 + i;
      best_distance = d;
    }
  }
  for (int i = 0; i < 24; ++i) {
    // Runs from 8 to 238; pure black and white come from the cube.
    const int grey = 8 + 10 * i;
    const int d = distance(grey, grey, grey);
    if (d < best_distance) {
      best = 232 + i;
      best_distance = d;
    }
  }
  return best;
}

}  // namespace pc
