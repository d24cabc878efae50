#include "cell_style.h"

#include <gtest/gtest.h>

namespace {

using pc::CellStyle;
using pc::Palette;
using pc::StyleOfAttribute;

struct Case {
  // Bits 0 to 3 are the foreground, bits 4 to 6 the background, bit 7 the blink. The PC has blue
  // in bit 0 and red in bit 2, ANSI the other way round: 1Fh is foreground 15 on PC colour 1,
  // hence fg 15 and bg 4.
  uint8_t attr;
  Palette palette;
  // Members a row leaves out keep CellStyle's defaults, so {} stands for plain text without
  // colours or flags.
  CellStyle want;
};

// fg and bg are ANSI numbers: red 1, green 2, yellow 3, blue 4, magenta 5, cyan 6.
const Case kCases[] = {
    {0x07, Palette::kColour16, {.fg = 7, .bg = 0}},
    {0x01, Palette::kColour16, {.fg = 4, .bg = 0}},   // PC blue is ANSI blue
    {0x04, Palette::kColour16, {.fg = 1, .bg = 0}},   // PC red
    {0x06, Palette::kColour16, {.fg = 3, .bg = 0}},   // PC brown: ANSI yellow
    {0x03, Palette::kColour16, {.fg = 6, .bg = 0}},   // cyan
    {0x0E, Palette::kColour16, {.fg = 11, .bg = 0}},  // yellow: bright brown
    {0x09, Palette::kColour16, {.fg = 12, .bg = 0}},
    {0x1F, Palette::kColour16, {.fg = 15, .bg = 4}},
    {0x50, Palette::kColour16, {.fg = 0, .bg = 5}},
    {0x70, Palette::kColour16, {.fg = 0, .bg = 7}},
    {0x9E, Palette::kColour16, {.fg = 11, .bg = 4, .blink = true}},
    {0xF0, Palette::kColour16, {.fg = 0, .bg = 7, .blink = true}},  // bit 7 blinks, no bright bg
    {0x0E, Palette::kColour8, {.fg = 3, .bg = 0, .bold = true}},
    {0x2F, Palette::kColour8, {.fg = 7, .bg = 2, .bold = true}},
    {0x07, Palette::kColour8, {.fg = 7, .bg = 0}},
    {0x0E, Palette::kExact, {.fg = 11, .bg = 0}},  // exact colours: bright is a colour too
    {0x9E, Palette::kExact, {.fg = 11, .bg = 4, .blink = true}},
    {0x07, Palette::kMono, {}},
    {0x0F, Palette::kMono, {.bold = true}},
    {0x01, Palette::kMono, {.underline = true}},
    {0x09, Palette::kMono, {.bold = true, .underline = true}},
    {0x81, Palette::kMono, {.blink = true, .underline = true}},
    {0x70, Palette::kMono, {.reverse = true}},
    {0xF0, Palette::kMono, {.blink = true, .reverse = true}},
    {0x87, Palette::kMono, {.blink = true}},
    {0x00, Palette::kMono, {.hidden = true}},
    {0x08, Palette::kMono, {.hidden = true}},
    {0x80, Palette::kMono, {.hidden = true}},
    {0x88, Palette::kMono, {.hidden = true}},
    {0x11, Palette::kMono, {}},  // underline only on a black background
    {0x71, Palette::kMono, {}},  // reverse only with a black foreground
    {0x77, Palette::kMono, {}},
    {0x10, Palette::kMono, {}},  // nothing shown only on a black background
};

TEST(CellStyle, AttributeBytes) {
  for (const Case& c : kCases) {
    const CellStyle got = StyleOfAttribute(c.attr, c.palette);
    // int{} prints the attribute as a number, where a bare uint8_t would come out as a character.
    EXPECT_EQ(got, c.want) << "attribute " << std::hex << int{c.attr} << " palette "
                           << static_cast<int>(c.palette) << ": fg " << std::dec << int{got.fg}
                           << " bg " << int{got.bg} << " bold " << got.bold << " blink "
                           << got.blink << " ul " << got.underline << " rev " << got.reverse
                           << " hidden " << got.hidden;
  }
}

TEST(CellStyle, MonochromeNeverColours) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int attr = 0; attr < 256; ++attr) {
    const CellStyle s = StyleOfAttribute(static_cast<uint8_t>(attr), Palette::kMono);
    EXPECT_EQ(s.fg, -1) << attr;
    EXPECT_EQ(s.bg, -1) << attr;
  }
}

}  // namespace
