// Writes look.js, the page's copy of the screen's look: the values of screen_look.h, and the
// monochrome rules as the shades each attribute byte draws in, so that the page draws every
// attribute as the terminal and the screenshot do. Run at build time by web/CMakeLists.txt.
//
//   look_js look.js
#include <cstdio>
#include <string>

#include "screen_look.h"

namespace {

std::string Triple(int a, int b, int c) {
  return "[" + std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c) + "]";
}

std::string Colours(const pc::Rgb* colours, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += i % 4 == 0 ? "\n    " : " ";
    out += Triple(colours[i].r, colours[i].g, colours[i].b) + ",";
  }
  return out;
}

// Per attribute byte: the character's shade, the background's, and 1 for an underline.
std::string MonoLooks() {
  std::string out;
  for (int attr = 0; attr < 256; ++attr) {
    const pc::MonoStyle style = pc::MonoStyleOf(static_cast<uint8_t>(attr));
    const pc::MonoShades shades = pc::MonoShadesOf(style);
    out += attr % 8 == 0 ? "\n    " : " ";
    out +=
        Triple(static_cast<int>(shades.fg), static_cast<int>(shades.bg), style.underline ? 1 : 0) +
        ",";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s look.js\n", argv[0]);
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out,
               "// The screen's look, written by web/look_js.cpp from "
               "pc/host/common/screen_look.h.\n"
               "'use strict';\n"
               "globalThis.orrerixLook = Object.freeze({\n"
               "  rows: %d,\n"
               "  cols: %d,\n"
               "  frameHz: %d,\n"
               "  cursorBlinkFrames: %d,\n"
               "  textBlinkFrames: %d,\n"
               "  soundLeadMs: %d,\n"
               "  // The colour adapter's colours in attribute order, [r, g, b].\n"
               "  colours: [%s\n  ],\n"
               "  // The monochrome shades: dark, normal, intense.\n"
               "  monoShades: [%s\n  ],\n"
               "  // Per attribute byte: [character's shade, background's shade, underline].\n"
               "  mono: [%s\n  ],\n"
               "});\n",
               pc::kScreenRows, pc::kScreenMaxCols, pc::kFrameHz, pc::kCursorBlinkFrames,
               pc::kTextBlinkFrames, pc::kSoundLeadMs,
               Colours(pc::kAdapterColours.data(), 16).c_str(),
               Colours(pc::kMonoShades.data(), 3).c_str(), MonoLooks().c_str());
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
