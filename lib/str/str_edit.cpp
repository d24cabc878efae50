// Strings: the primitives and the bounded and unbounded edits in place.
#include <cstring>

#include "str.h"

namespace {

size_t Length(const char* s) { return std::strlen(s); }

}  // namespace

uint16_t StrLen(const char* s) { return static_cast<uint16_t>(Length(s)); }

char* StrCpy(char* dst, const char* src) {
  std::memmove(dst, src, Length(src) + 1);
  return dst;
}

char* StrCpyN(char* dst, const char* src, uint16_t size) {
  if (size == 0) return dst;
  size_t n = 0;
  while (n + 1 < size && src[n] != 0) ++n;
  std::memmove(dst, src, n);
  dst[n] = 0;
  return dst;
}

char* StrCat(char* dst, const char* src) {
  std::memmove(dst + Length(dst), src, Length(src) + 1);
  return dst;
}

int16_t StrCmp(const char* a, const char* b) {
  for (size_t i = 0;; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? int16_t{-1} : int16_t{1};
    if (y == 0) return 0;
  }
}

int16_t StrNCmp(const char* a, const char* b, int16_t n) {
  for (int16_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? int16_t{-1} : int16_t{1};
    if (y == 0) return 0;
  }
  return 0;
}

int16_t StrIndex(char ch, const char* s) {
  // The library's word-at-a-time search: every print asks whether its format holds a '%'.
  // The terminator is never a match.
  if (ch == 0) return -1;
  const char* at = std::strchr(s, ch);
  return at != nullptr ? static_cast<int16_t>(at - s) : int16_t{-1};
}

int16_t StrIndexNot(char ch, const char* s) {
  for (int16_t i = 0; s[i] != 0; ++i) {
    if (s[i] != ch) return i;
  }
  return -1;
}

const char* StrSkipBlank(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  return s;
}

int16_t StrRunAbove(uint8_t limit, const char* s) {
  int16_t n = 0;
  while (s[n] != 0 && static_cast<unsigned char>(s[n]) > limit) ++n;
  return n;
}

char* StrPrepend(char* s, char ch) {
  std::memmove(s + 1, s, Length(s) + 1);
  s[0] = ch;
  return s;
}

char* StrPrependN(char* s, char ch, uint16_t size) {
  if (size < 2) return s;
  if (Length(s) > size_t{size} - 2) s[size - 2] = 0;
  return StrPrepend(s, ch);
}

char* StrInsert(char* dst, const char* src) {
  const size_t n = Length(src);
  if (n == 0) return dst;
  std::memmove(dst + n, dst, Length(dst) + 1);
  std::memmove(dst, src, n);
  return dst;
}

char* StrInsertN(char* dst, const char* src, uint16_t size) {
  const size_t n = Length(src);
  if (size < 2 || n == 0) return dst;
  const size_t room = size_t{size} - 1;
  if (n >= room) {
    std::memmove(dst, src, room);
    dst[room] = 0;
    return dst;
  }
  // What of the old text still fits goes first, behind the room for src.
  size_t keep = Length(dst);
  if (keep > room - n) keep = room - n;
  std::memmove(dst + n, dst, keep);
  dst[n + keep] = 0;
  std::memmove(dst, src, n);
  return dst;
}

char* StrDelFront(char* s, int16_t n) {
  if (n <= 0) return s;
  const size_t length = Length(s);
  const auto count = static_cast<size_t>(n);
  if (count >= length) {
    s[0] = 0;
  } else {
    std::memmove(s, s + count, length - count + 1);
  }
  return s;
}

// Only whether the text is shorter than the width matters, and by how much, so it is counted
// no further than the width. A field is a few characters: the text is moved and the pad laid
// in one pass from the end, rather than by the C library's block moves and fills.
char* StrJustify(char* s, int16_t width, int16_t justification, char pad) {
  if (width <= 0) return s;
  const auto w = static_cast<size_t>(width);
  size_t len = 0;
  while (len < w && s[len] != 0) ++len;
  if (len == w) return s;
  const size_t gap = w - len;
  switch (justification) {
    case 0:  // left
      std::memset(s + len, pad, gap);
      break;
    case 1:  // right
      // From the end: each character is read before anything lands on it.
      for (size_t i = w; i-- > 0;) s[i] = i >= gap ? s[i - gap] : pad;
      break;
    case 2: {  // centre: the smaller half on the left
      const size_t left = gap / 2;
      for (size_t i = w; i-- > 0;) s[i] = i >= left && i < left + len ? s[i - left] : pad;
      break;
    }
    default:
      break;
  }
  s[w] = 0;
  return s;
}
