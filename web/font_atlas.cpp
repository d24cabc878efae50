// Build-time tool: the page's font from console fonts (PSF 1 or 2, 8 x 16, with a Unicode
// table). Writes the 256 glyphs of code page 437 in code order, 16 bytes each, one byte a
// row with the leftmost pixel in the high bit: the page draws its cells from this atlas.
// Each glyph comes from the first font that has it; no single console font of the system
// has all 256. Fails when none has one, so that no character is silently drawn wrong.
//
//   font_atlas OUT.bin FONT.psf...
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "cp437.h"

namespace {

constexpr size_t kWidth = 8, kHeight = 16;

struct Font {
  std::vector<uint8_t> glyphs;          // kHeight bytes a glyph
  std::map<char32_t, size_t> glyph_of;  // Unicode code point to glyph number
};

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

// One UTF-8 sequence from `at`; moves `at` past it. 0xFFFFFFFF for a malformed one.
char32_t ReadUtf8(const std::vector<uint8_t>& b, size_t& at) {
  const uint8_t lead = b[at++];
  int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFFFFFF;
  char32_t u = more == 0 ? lead : lead & (0x3F >> more);
  for (; more > 0; --more) {
    if (at >= b.size() || (b[at] & 0xC0) != 0x80) return 0xFFFFFFFF;
    u = u << 6 | (b[at++] & 0x3F);
  }
  return u;
}

bool Load(const std::vector<uint8_t>& b, Font& font, std::string& error) {
  size_t count = 0, header = 0, charsize = 0;
  bool psf2 = false;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    count = (b[2] & 1) != 0 ? 512 : 256;
    if ((b[2] & 2) == 0) return error = "the font has no Unicode table", false;
    charsize = b[3];
    header = 4;
  } else if (b.size() >= 32 && Le32(b, 0) == 0x864AB572) {
    psf2 = true;
    header = Le32(b, 8);
    if ((Le32(b, 12) & 1) == 0) return error = "the font has no Unicode table", false;
    count = Le32(b, 16);
    charsize = Le32(b, 20);
    if (Le32(b, 24) != kHeight || Le32(b, 28) != kWidth) return error = "not 8 x 16", false;
  } else {
    return error = "not a PSF font", false;
  }
  if (charsize != kHeight) return error = "not 8 x 16", false;
  const size_t table = header + count * charsize;
  if (b.size() < table) return error = "the font is cut short", false;
  font.glyphs.assign(b.begin() + static_cast<std::ptrdiff_t>(header),
                     b.begin() + static_cast<std::ptrdiff_t>(table));
  // Each glyph's entries end with a terminator; after a sequence mark come combining
  // sequences, which name no single code point.
  size_t at = table;
  for (size_t glyph = 0; glyph < count && at < b.size(); ++glyph) {
    bool sequences = false;
    if (psf2) {
      while (at < b.size() && b[at] != 0xFF) {
        if (b[at] == 0xFE) {
          sequences = true;
          ++at;
          continue;
        }
        const char32_t u = ReadUtf8(b, at);
        if (!sequences && u != 0xFFFFFFFF) font.glyph_of.emplace(u, glyph);
      }
      ++at;
    } else {
      for (; at + 1 < b.size(); at += 2) {
        const char32_t u = b[at] | char32_t{b[at + 1]} << 8;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE)
          sequences = true;
        else if (!sequences)
          font.glyph_of.emplace(u, glyph);
      }
      at += 2;
    }
  }
  return true;
}

// Code points a font may name a glyph by instead: the PC's pointers are the geometric
// shapes' triangles in the fonts.
char32_t Alternate(char32_t u) {
  switch (u) {
    case U'\u25BA':
      return U'\u25B6';
    case U'\u25C4':
      return U'\u25C0';
    default:
      return 0;
  }
}

const uint8_t* Find(const std::vector<Font>& fonts, char32_t u) {
  for (const char32_t name : {u, Alternate(u)}) {
    for (const Font& font : fonts) {
      const auto found = font.glyph_of.find(name);
      if (name != 0 && found != font.glyph_of.end()) {
        return font.glyphs.data() + found->second * kHeight;
      }
    }
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: font_atlas OUT.bin FONT.psf...\n");
    return 2;
  }
  std::vector<Font> fonts;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "font_atlas: cannot open %s\n", argv[i]);
      return 1;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    std::string error;
    if (!Load(bytes, fonts.emplace_back(), error)) {
      std::fprintf(stderr, "font_atlas: %s: %s\n", argv[i], error.c_str());
      return 1;
    }
  }
  std::vector<uint8_t> atlas;
  int missing = 0;
  for (size_t code = 0; code < 256; ++code) {
    const char32_t u = pc::cp437::kTable[code].unicode;
    const uint8_t* glyph = Find(fonts, u);
    if (glyph == nullptr) {
      std::fprintf(stderr, "font_atlas: no glyph for %02zXh (U+%04X)\n", code,
                   static_cast<unsigned>(u));
      ++missing;
      continue;
    }
    atlas.insert(atlas.end(), glyph, glyph + kHeight);
  }
  if (missing != 0) return 1;
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(atlas.data()),
            static_cast<std::streamsize>(atlas.size()));
  return out ? 0 : 1;
}
