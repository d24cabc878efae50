// How the PC's screen and speaker come across, defined once for every host and picture: the
// screen's size, the colour adapter's palette, the monochrome adapter's rules and shades, the
// blink and cursor rates, and the lead at which a speaker change is heard. The terminal
// (cell_style), the sound card, the screenshot and the web module include it; the page gets
// the same values in look.js, which web/look_js.cpp writes from it at build time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "text_page.h"

namespace pc {

// 25 rows of 80 cells, as the machine's text page is read (a 40-column mode fills the left
// half of each row).
inline constexpr int kScreenCells = kScreenRows * kScreenMaxCols;

struct Rgb {
  uint8_t r, g, b;
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour adapter's sixteen colours in attribute order (blue 1, green 2, red 4, intensity
// 8): 0AAh for a colour bit and 55h more for intensity, except brown, which the adapter's
// monitor darkens from 0AAh, 0AAh, 0 to 0AAh, 55h, 0.
inline constexpr std::array<Rgb, 16> kAdapterColours = [] {
  std::array<Rgb, 16> colours{};
  for (int i = 0; i < 16; ++i) {
    const auto level = [i](int bit) {
      return static_cast<uint8_t>(((i & bit) != 0 ? 0xAA : 0) + ((i & 8) != 0 ? 0x55 : 0));
    };
    colours[static_cast<size_t>(i)] = {level(4), level(2), level(1)};
  }
  colours[6] = {0xAA, 0x55, 0x00};
  return colours;
}();

// The monochrome adapter's rules for an attribute byte. Foreground and background 0 show
// nothing; foreground 0 on background 7 is reverse video; foreground 1 on background 0
// underlines; every other pair is plain text (10h, 71h and 77h among them). Bit 3 is
// intensity, bit 7 blink; nothing shows of a cell that shows nothing.
struct MonoStyle {
  bool hidden = false;
  bool reverse = false;
  bool underline = false;
  bool bright = false;
  bool blink = false;
};

constexpr MonoStyle MonoStyleOf(uint8_t attr) {
  const int fg = attr & 7;
  const int bg = attr >> 4 & 7;
  if (fg == 0 && bg == 0) return MonoStyle{.hidden = true};
  return MonoStyle{.reverse = fg == 0 && bg == 7,
                   .underline = fg == 1 && bg == 0,
                   .bright = (attr & 0x08) != 0,
                   .blink = (attr & 0x80) != 0};
}

// The monochrome screen's three shades, and which of them a picture of the screen draws a
// style's character and background in: reverse video is dark on the normal shade.
enum class MonoShade : uint8_t { kDark, kNormal, kIntense };
inline constexpr std::array<Rgb, 3> kMonoShades = {
    {{0x00, 0x00, 0x00}, {0xAA, 0xAA, 0xAA}, {0xFF, 0xFF, 0xFF}}};

struct MonoShades {
  MonoShade fg, bg;
};

constexpr MonoShades MonoShadesOf(const MonoStyle& style) {
  if (style.hidden) return {MonoShade::kDark, MonoShade::kDark};
  if (style.reverse) return {MonoShade::kDark, MonoShade::kNormal};
  return {style.bright ? MonoShade::kIntense : MonoShade::kNormal, MonoShade::kDark};
}

// The adapters' blink, as their CRT controller divides the 60 Hz frame rate: the cursor
// turns on or off every 8 frames, blinking characters every 16.
inline constexpr int kFrameHz = 60;
inline constexpr int kCursorBlinkFrames = 8;
inline constexpr int kTextBlinkFrames = 16;

// A speaker change is placed this long after the port write that made it, in the sound
// card's stream and on the page's audio clock alike, so that tones keep their lengths
// whatever the steps in which the output moves.
inline constexpr int kSoundLeadMs = 12;

}  // namespace pc
