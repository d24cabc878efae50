// Code page 437, the character set of the PC's text modes, as the terminal shows it.
//
// Every code has a printable Unicode glyph (the glyphs of the control codes 1 to 31 and 127
// are those the PC's character generator draws), a printable ASCII stand-in for terminals
// that cannot take UTF-8, and for box and line characters the letter of the VT100
// line-drawing set that draws the same shape. No entry is a control character, so no byte of
// video memory can reach the terminal as one.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace pc::cp437 {

struct Glyph {
  char32_t unicode;
  char ascii;     // stand-in in 20h..7Eh
  char line = 0;  // VT100 line-drawing letter ('q' horizontal, 'x' vertical, ...), or 0
};

namespace detail {

// clang-format off

// 00h to 1Fh: blank for 0, then the PC's pictures for the control codes.
inline constexpr Glyph kLow[32] = {
    {U' ', ' '},      {U'\u263A', 'o'}, {U'\u263B', 'O'}, {U'\u2665', '*'},  // 00 blank ☺ ☻ ♥
    {U'\u2666', '*'}, {U'\u2663', '*'}, {U'\u2660', '*'}, {U'\u2022', '*'},  // 04 ♦ ♣ ♠ •
    {U'\u25D8', '#'}, {U'\u25CB', 'o'}, {U'\u25D9', '#'}, {U'\u2642', 'm'},  // 08 ◘ ○ ◙ ♂
    {U'\u2640', 'f'}, {U'\u266A', 'd'}, {U'\u266B', 'd'}, {U'\u263C', '*'},  // 0C ♀ ♪ ♫ ☼
    {U'\u25BA', '>'}, {U'\u25C4', '<'}, {U'\u2195', '|'}, {U'\u203C', '!'},  // 10 ► ◄ ↕ ‼
    {U'\u00B6', 'P'}, {U'\u00A7', 'S'}, {U'\u25AC', '_'}, {U'\u21A8', '|'},  // 14 ¶ § ▬ ↨
    {U'\u2191', '^'}, {U'\u2193', 'v'}, {U'\u2192', '>'}, {U'\u2190', '<'},  // 18 ↑ ↓ → ←
    {U'\u221F', 'L'}, {U'\u2194', '-'}, {U'\u25B2', '^'}, {U'\u25BC', 'v'},  // 1C ∟ ↔ ▲ ▼
};

// 7Fh to FFh.
inline constexpr Glyph kHigh[129] = {
    {U'\u2302', '^'},                                                        // 7F ⌂
    {U'\u00C7', 'C'}, {U'\u00FC', 'u'}, {U'\u00E9', 'e'}, {U'\u00E2', 'a'},  // 80 Ç ü é â
    {U'\u00E4', 'a'}, {U'\u00E0', 'a'}, {U'\u00E5', 'a'}, {U'\u00E7', 'c'},  // 84 ä à å ç
    {U'\u00EA', 'e'}, {U'\u00EB', 'e'}, {U'\u00E8', 'e'}, {U'\u00EF', 'i'},  // 88 ê ë è ï
    {U'\u00EE', 'i'}, {U'\u00EC', 'i'}, {U'\u00C4', 'A'}, {U'\u00C5', 'A'},  // 8C î ì Ä Å
    {U'\u00C9', 'E'}, {U'\u00E6', 'e'}, {U'\u00C6', 'E'}, {U'\u00F4', 'o'},  // 90 É æ Æ ô
    {U'\u00F6', 'o'}, {U'\u00F2', 'o'}, {U'\u00FB', 'u'}, {U'\u00F9', 'u'},  // 94 ö ò û ù
    {U'\u00FF', 'y'}, {U'\u00D6', 'O'}, {U'\u00DC', 'U'}, {U'\u00A2', 'c'},  // 98 ÿ Ö Ü ¢
    {U'\u00A3', 'L'}, {U'\u00A5', 'Y'}, {U'\u20A7', 'P'}, {U'\u0192', 'f'},  // 9C £ ¥ ₧ ƒ
    {U'\u00E1', 'a'}, {U'\u00ED', 'i'}, {U'\u00F3', 'o'}, {U'\u00FA', 'u'},  // A0 á í ó ú
    {U'\u00F1', 'n'}, {U'\u00D1', 'N'}, {U'\u00AA', 'a'}, {U'\u00BA', 'o'},  // A4 ñ Ñ ª º
    {U'\u00BF', '?'}, {U'\u2310', '-'}, {U'\u00AC', '-'}, {U'\u00BD', '/'},  // A8 ¿ ⌐ ¬ ½
    {U'\u00BC', '/'}, {U'\u00A1', '!'}, {U'\u00AB', '<'}, {U'\u00BB', '>'},  // AC ¼ ¡ « »
    {U'\u2591', '.'}, {U'\u2592', ':'}, {U'\u2593', '#'},                    // B0 ░ ▒ ▓
    {U'\u2502', '|', 'x'},                                                   // B3 │
    {U'\u2524', '+', 'u'}, {U'\u2561', '+', 'u'}, {U'\u2562', '+', 'u'},     // B4 ┤ ╡ ╢
    {U'\u2556', '+', 'k'}, {U'\u2555', '+', 'k'}, {U'\u2563', '+', 'u'},     // B7 ╖ ╕ ╣
    {U'\u2551', '|', 'x'}, {U'\u2557', '+', 'k'}, {U'\u255D', '+', 'j'},     // BA ║ ╗ ╝
    {U'\u255C', '+', 'j'}, {U'\u255B', '+', 'j'}, {U'\u2510', '+', 'k'},     // BD ╜ ╛ ┐
    {U'\u2514', '+', 'm'}, {U'\u2534', '+', 'v'}, {U'\u252C', '+', 'w'},     // C0 └ ┴ ┬
    {U'\u251C', '+', 't'}, {U'\u2500', '-', 'q'}, {U'\u253C', '+', 'n'},     // C3 ├ ─ ┼
    {U'\u255E', '+', 't'}, {U'\u255F', '+', 't'}, {U'\u255A', '+', 'm'},     // C6 ╞ ╟ ╚
    {U'\u2554', '+', 'l'}, {U'\u2569', '+', 'v'}, {U'\u2566', '+', 'w'},     // C9 ╔ ╩ ╦
    {U'\u2560', '+', 't'}, {U'\u2550', '=', 'q'}, {U'\u256C', '+', 'n'},     // CC ╠ ═ ╬
    {U'\u2567', '+', 'v'}, {U'\u2568', '+', 'v'}, {U'\u2564', '+', 'w'},     // CF ╧ ╨ ╤
    {U'\u2565', '+', 'w'}, {U'\u2559', '+', 'm'}, {U'\u2558', '+', 'm'},     // D2 ╥ ╙ ╘
    {U'\u2552', '+', 'l'}, {U'\u2553', '+', 'l'}, {U'\u256B', '+', 'n'},     // D5 ╒ ╓ ╫
    {U'\u256A', '+', 'n'}, {U'\u2518', '+', 'j'}, {U'\u250C', '+', 'l'},     // D8 ╪ ┘ ┌
    {U'\u2588', '#'}, {U'\u2584', '#'}, {U'\u258C', '#'}, {U'\u2590', '#'},  // DB █ ▄ ▌ ▐
    {U'\u2580', '#'},                                                        // DF ▀
    {U'\u03B1', 'a'}, {U'\u00DF', 'B'}, {U'\u0393', 'G'}, {U'\u03C0', 'p'},  // E0 α ß Γ π
    {U'\u03A3', 'S'}, {U'\u03C3', 's'}, {U'\u00B5', 'u'}, {U'\u03C4', 't'},  // E4 Σ σ µ τ
    {U'\u03A6', 'F'}, {U'\u0398', 'O'}, {U'\u03A9', 'W'}, {U'\u03B4', 'd'},  // E8 Φ Θ Ω δ
    {U'\u221E', '8'}, {U'\u03C6', 'f'}, {U'\u03B5', 'e'}, {U'\u2229', 'n'},  // EC ∞ φ ε ∩
    {U'\u2261', '='}, {U'\u00B1', '+'}, {U'\u2265', '>'}, {U'\u2264', '<'},  // F0 ≡ ± ≥ ≤
    {U'\u2320', '('}, {U'\u2321', ')'}, {U'\u00F7', '/'}, {U'\u2248', '~'},  // F4 ⌠ ⌡ ÷ ≈
    {U'\u00B0', 'o'}, {U'\u2219', '.'}, {U'\u00B7', '.'}, {U'\u221A', 'V'},  // F8 ° ∙ · √
    {U'\u207F', 'n'}, {U'\u00B2', '2'}, {U'\u25A0', '#'}, {U' ', ' '},       // FC ⁿ ² ■ blank
};

constexpr std::array<Glyph, 256> Build() {
  std::array<Glyph, 256> table{};
  for (int c = 0; c < 32; ++c) table[static_cast<size_t>(c)] = kLow[c];
  for (int c = 0x20; c < 0x7F; ++c) {
    table[static_cast<size_t>(c)] = {static_cast<char32_t>(c), static_cast<char>(c)};
  }
  for (int c = 0x7F; c < 256; ++c) table[static_cast<size_t>(c)] = kHigh[c - 0x7F];
  return table;
}

// clang-format on

}  // namespace detail

inline constexpr std::array<Glyph, 256> kTable = detail::Build();

// A glyph's UTF-8 bytes.
struct Utf8 {
  std::array<char, 4> bytes{};
  uint8_t size = 0;
  constexpr std::string_view view() const { return {bytes.data(), size}; }
};

constexpr Utf8 EncodeUtf8(char32_t u) {
  Utf8 out;
  const auto put = [&out](uint32_t byte) { out.bytes[out.size++] = static_cast<char>(byte); };
  const uint32_t v = u;
  if (v < 0x80) {
    put(v);
  } else if (v < 0x800) {
    put(0xC0 | v >> 6);
    put(0x80 | (v & 0x3F));
  } else if (v < 0x10000) {
    put(0xE0 | v >> 12);
    put(0x80 | (v >> 6 & 0x3F));
    put(0x80 | (v & 0x3F));
  } else {
    put(0xF0 | v >> 18);
    put(0x80 | (v >> 12 & 0x3F));
    put(0x80 | (v >> 6 & 0x3F));
    put(0x80 | (v & 0x3F));
  }
  return out;
}

inline constexpr std::array<Utf8, 256> kUtf8 = [] {
  std::array<Utf8, 256> out{};
  for (size_t c = 0; c < 256; ++c) out[c] = EncodeUtf8(kTable[c].unicode);
  return out;
}();

constexpr std::string_view ToUtf8(uint8_t code) { return kUtf8[code].view(); }

// Printable: not a C0 or C1 control, not DEL, not a surrogate.
constexpr bool PrintableUnicode(char32_t u) {
  return u >= 0x20 && u != 0x7F && !(u >= 0x80 && u <= 0x9F) && !(u >= 0xD800 && u <= 0xDFFF) &&
         u <= 0x10FFFF;
}

constexpr bool TableIsPrintable() {
  for (const Glyph& g : kTable) {
    if (!PrintableUnicode(g.unicode) || g.ascii < 0x20 || g.ascii > 0x7E) return false;
    if (g.line != 0 && std::string_view("jklmnqtuvwx").find(g.line) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}
static_assert(TableIsPrintable());
static_assert(kTable[0x00].unicode == U' ' && kTable[0xFF].unicode == U' ');
static_assert(kTable[0x18].unicode == U'\u2191' && kTable[0x19].unicode == U'\u2193');
static_assert(kTable[0xF8].unicode == U'\u00B0');
static_assert(kTable[0xC9].unicode == U'\u2554' && kTable[0xC9].line == 'l');
static_assert(kTable[0x41].unicode == U'A' && kTable[0x7E].unicode == U'~');

}  // namespace pc::cp437
