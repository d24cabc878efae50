/*
 * Maps a PC attribute byte to terminal colours, or to flags alone for the monochrome palette.
 */
#include "cell_style.h"

namespace pc {

CellStyle StyleOfAttribute(uint8_t attr, Palette palette) {
  const int fg = attr & 7;
  const int bg = attr >> 4 & 7;
  const bool bright = (attr & 0x08) != 0;
  CellStyle s;
  s.blink = (attr & 0x80) != 0;
  if (palette == Palette::kMono) {
    if (fg == 0 && bg == 0) return CellStyle{.hidden = true};
    s.bold = bright;
    s.reverse = fg == 0 && bg == 7;
    s.underline = fg == 1 && bg == 0;
    return s;
  }
  // Intensity shows only once: 0x0C gives colour 1 + 8 = 9 with sixteen colours, 1 and bold with
  // eight.
  s.fg = static_cast<int8_t>(kAnsiOfPc[fg] + (bright && palette == Palette::kColour16 ? 8 : 0));
  s.bold = bright && palette == Palette::kColour8;
  s.bg = kAnsiOfPc[bg];
  return s;
}

}  // namespace pc
