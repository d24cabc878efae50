#include "cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using pc::cp437::kTable;
using pc::cp437::ToUtf8;

// Decodes one UTF-8 sequence; -1 when the bytes are not exactly one well-formed one.
int64_t DecodeOne(std::string_view s) {
  if (s.empty()) return -1;
  const auto b0 = static_cast<unsigned char>(s[0]);
  const size_t n = b0 < 0x80 ? 1 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (n == 0 || s.size() != n) return -1;
  int64_t v = n == 1 ? b0 : b0 & (0x3F >> (n - 1));
  for (size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return -1;
    v = v << 6 | (b & 0x3F);
  }
  return v;
}

TEST(Cp437, EveryCodeIsOnePrintableCharacterInUtf8AndAscii) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const int64_t u = DecodeOne(ToUtf8(static_cast<uint8_t>(code)));
    ASSERT_GE(u, 0x20);
    EXPECT_NE(u, 0x7F);
    EXPECT_FALSE(u >= 0x80 && u <= 0x9F) << "a C1 control";
    EXPECT_EQ(u, static_cast<int64_t>(kTable[static_cast<size_t>(code)].unicode));
    const char ascii = kTable[static_cast<size_t>(code)].ascii;
    EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F);
  }
}

// A slip in the table (a glyph repeated, one shifted) shows as two codes with one glyph.
TEST(Cp437, GlyphsAreDistinctButForTheBlanks) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    if (code == 0x00 || code == 0xFF) continue;  // blank, like 20h
    EXPECT_TRUE(seen.insert(kTable[static_cast<size_t>(code)].unicode).second) << code;
  }
}

TEST(Cp437, KnownGlyphs) {
  const struct {
    uint8_t code;
    const char* utf8;
  } cases[] = {
      {0x00, " "}, {0xFF, " "}, {0x01, "☺"}, {0x07, "•"}, {0x0D, "♪"}, {0x10, "►"}, {0x18, "↑"},
      {0x19, "↓"}, {0x1A, "→"}, {0x1B, "←"}, {0x1F, "▼"}, {0x41, "A"}, {0x7E, "~"}, {0x7F, "⌂"},
      {0x80, "Ç"}, {0x9B, "¢"}, {0xB0, "░"}, {0xB3, "│"}, {0xBA, "║"}, {0xBB, "╗"}, {0xBC, "╝"},
      {0xBF, "┐"}, {0xC0, "└"}, {0xC4, "─"}, {0xC5, "┼"}, {0xC8, "╚"}, {0xC9, "╔"}, {0xCD, "═"},
      {0xCE, "╬"}, {0xD9, "┘"}, {0xDA, "┌"}, {0xDB, "█"}, {0xE1, "ß"}, {0xE3, "π"}, {0xF1, "±"},
      {0xF8, "°"}, {0xFB, "√"}, {0xFD, "²"}, {0xFE, "■"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToUtf8(c.code), c.utf8) << int{c.code};
}

// Exactly the box and line characters B3h to DAh have a line-drawing letter (the screen
// writer's test checks each letter).
TEST(Cp437, OnlyTheBoxCharactersHaveLineDrawingLetters) {
  for (int code = 0; code < 256; ++code) {
    const bool box = code >= 0xB3 && code <= 0xDA;
    EXPECT_EQ(kTable[static_cast<size_t>(code)].line != 0, box) << code;
  }
}

}  // namespace
