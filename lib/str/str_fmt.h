// The format engine: a format with '%' conversions and a list of arguments become
// zero-terminated text in a caller's buffer, never longer than the buffer allows.
//
// The rules that set this engine apart from the C library's: the field width is also the
// maximum width (longer text is cut, numbers keep their leftmost digits); flags are read
// in the fixed order justification ('-' or '|'), sign (' ' or '+'), '0'; the pad
// character also stands in front of a sign ('%05d' of -42 gives 00-42); hexadecimal is
// upper case; "%p<c>" makes <c> the pad character of every later '0' flag; e, f and g
// print "See StrFmtFlts()" until a floating-point function has been installed.
//
// Arguments. The 16-bit program pushed its arguments on the stack, and the engine walked
// them by the sizes of the conversions: 2 bytes for a 16-bit integer, a character or a
// string, 4 for an 'L' integer, 8 for a double. Here the variadic front ends pack the
// arguments into a byte block laid out the same way (little-endian, in order, strings as
// native pointers), and a cursor (StrFmtArgs) walks the block. The C++ type of each
// argument decides its size:
//
//   int16_t, uint16_t, char, signed char, unsigned char   2 bytes (characters widened)
//   int32_t, uint32_t (so also a plain int literal)        4 bytes: write int16_t{5} for %d
//   double, float                                          8 bytes
//   const char*, char*, string literals, nullptr           a native pointer
//
// Any other type does not compile. A literal format is checked against its arguments while
// the call compiles: d, u, x, o and c take a 16-bit integer or a character, the same with
// 'L' (or 'l') a 32-bit integer, s a string, e, f and g a double, and there are as many
// arguments as conversions; any other pairing does not compile. A format made at run time
// is passed as StrFmtRuntime{text} and read as it stands: a conversion that reads beyond
// the block reads zeros; a string conversion reads a pointer only where a pointer was
// packed and prints "(null)" anywhere else, so a format that does not match its arguments
// prints wrong text but never reads outside the block or follows a made-up pointer.
//
// The engine keeps its state in globals (the pad character, the floating-point function,
// the conversion function for the next run) and has one flow of control.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "bit_cast.h"

// An argument cursor: a packed argument block and the offset of the next argument.
struct StrFmtArgs {
  const uint8_t* bytes = nullptr;
  size_t size = 0;                    // bytes in the block
  const uint16_t* text_at = nullptr;  // offsets at which string pointers were packed
  size_t text_count = 0;
  size_t pos = 0;  // the cursor
};

// Bytes a string argument takes in the block, and so the step of the cursor over one.
inline constexpr size_t kStrArgTextBytes = sizeof(const char*);

// Reading at the cursor plus an offset, without moving it. Bytes beyond the block read
// as zero; StrArgText gives null unless a string was packed at exactly that place.
uint16_t StrArgWord(const StrFmtArgs& args, size_t offset = 0);
uint32_t StrArgLong(const StrFmtArgs& args, size_t offset = 0);
double StrArgDouble(const StrFmtArgs& args, size_t offset = 0);
const char* StrArgText(const StrFmtArgs& args, size_t offset = 0);
void StrArgSkip(StrFmtArgs& args, size_t bytes);

// A conversion function converts one specification. It writes the converted text, at
// most size - 1 characters and a zero, at `out`; `conv` is the conversion character as
// written; `format` is already past it (the function may move it on); it moves `args`
// past the arguments it used; precision is -1 when none was given; sign is ' ', '+' or 0.
using StrFmtConvFn = void (*)(char* out, uint16_t size, char conv, const char*& format,
                              StrFmtArgs& args, int16_t precision, char sign);
// A floating-point function writes the text of the double at the cursor into `buf`
// (kStrFmtFltBuf characters with the zero) without moving the cursor. `conv` is e, E, f,
// F, g or G; the precision is 6 when none was given.
using StrFmtFltFn = void (*)(char* buf, const StrFmtArgs& args, char conv, int16_t precision);

inline constexpr uint16_t kStrFmtFltBuf = 40;        // the engine's buffer for floating-point text
inline constexpr uint16_t kStrFmtUnbounded = 32000;  // the size StrFmt and StrFmtV assume

// The engine. `size` counts the terminating zero; at most size - 1 characters are written
// (a size of 0 writes nothing; sizes above 32768 count as 32768). Returns dest.
char* StrFmtNV(char* dest, uint16_t size, const char* format, StrFmtArgs args);
// StrFmtNV with a size of 32000: the caller promises the room. Prefer StrFmtN.
char* StrFmtV(char* dest, const char* format, StrFmtArgs args);

// Makes fn the conversion function of the next run only (null: the standard one);
// returns fn.
StrFmtConvFn StrFmtSetConv(StrFmtConvFn fn);
// Sets the floating-point function (null removes it); returns fn.
StrFmtFltFn StrFmtSetFlt(StrFmtFltFn fn);
// The standard conversions d u x o c s e f g % p.
void StrFmtStdConv(char* out, uint16_t size, char conv, const char*& format, StrFmtArgs& args,
                   int16_t precision, char sign);

// The two steps of a run, for the run's own use: one specification with the format
// cursor just past its '%', and placing the converted text in its field. Outside a run
// they do nothing.
void StrFmtSpec(const char*& format, StrFmtArgs& args);
void StrFmtEmit(char pad, int16_t justification, int16_t width);

namespace str_fmt_internal {

template <class T>
inline constexpr bool kDependentFalse = false;

template <class T>
constexpr size_t ArgBytes() {
  using U = std::decay_t<T>;
  if constexpr (std::is_same_v<U, int16_t> || std::is_same_v<U, uint16_t> ||
                std::is_same_v<U, char> || std::is_same_v<U, signed char> ||
                std::is_same_v<U, unsigned char>) {
    return 2;
  } else if constexpr (std::is_same_v<U, int32_t> || std::is_same_v<U, uint32_t>) {
    return 4;
  } else if constexpr (std::is_same_v<U, double> || std::is_same_v<U, float>) {
    return 8;
  } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*> ||
                       std::is_same_v<U, std::nullptr_t>) {
    return kStrArgTextBytes;
  } else {
    static_assert(kDependentFalse<T>,
                  "format arguments are 16-bit or 32-bit integers, characters, doubles or "
                  "strings");
    return 0;
  }
}

template <class T>
constexpr size_t IsText() {
  using U = std::decay_t<T>;
  return std::is_pointer_v<U> || std::is_same_v<U, std::nullptr_t> ? 1 : 0;
}

inline void PutLE(uint8_t* at, uint64_t bits, size_t n) {
  for (size_t i = 0; i < n; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

template <class T>
void Put(uint8_t* bytes, uint16_t*& text_at, size_t& offset, const T& value) {
  using U = std::decay_t<T>;
  uint8_t* at = bytes + offset;
  if constexpr (ArgBytes<T>() == 2) {
    // As the 16-bit compiler widened them: signed types sign-extend, unsigned ones do not.
    const auto word = static_cast<uint16_t>(static_cast<int32_t>(value) & 0xFFFF);
    PutLE(at, word, 2);
  } else if constexpr (std::is_same_v<U, int32_t> || std::is_same_v<U, uint32_t>) {
    PutLE(at, static_cast<uint32_t>(value), 4);
  } else if constexpr (std::is_same_v<U, double> || std::is_same_v<U, float>) {
    PutLE(at, BitCast<uint64_t>(static_cast<double>(value)), 8);
  } else {
    const char* text = value;
    std::memcpy(at, &text, sizeof text);
    *text_at++ = static_cast<uint16_t>(offset);
  }
  offset += ArgBytes<T>();
}

// The argument kinds of the conversions, for the compile-time check.
enum class ArgKind { kWord, kLong, kDouble, kText };

template <class T>
constexpr ArgKind KindOf() {
  if constexpr (IsText<T>() != 0) {
    return ArgKind::kText;
  } else if constexpr (ArgBytes<T>() == 2) {
    return ArgKind::kWord;
  } else if constexpr (ArgBytes<T>() == 4) {
    return ArgKind::kLong;
  } else {
    return ArgKind::kDouble;
  }
}

// Not constexpr: a call to one of these in the check stops the build, and its name says why.
inline void FormatWantsA16BitIntegerOrCharacterHere() {}
inline void FormatWantsA32BitIntegerHere() {}
inline void FormatWantsADoubleHere() {}
inline void FormatWantsAStringHere() {}
inline void FormatHasMoreConversionsThanArguments() {}
inline void FormatHasMoreArgumentsThanConversions() {}

constexpr bool IsFormatDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char FormatUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Walks the format as the engine does (flags in their order, width, precision, 'L') and
// pairs each conversion with the kind of the argument at its place.
template <class... Args>
consteval void CheckFormat(const char* f) {
  constexpr ArgKind kinds[] = {KindOf<Args>()..., ArgKind::kWord};
  constexpr size_t count = sizeof...(Args);
  size_t next = 0;
  const auto take = [&](ArgKind want) {
    if (next == count) {
      FormatHasMoreConversionsThanArguments();
    } else if (kinds[next] != want) {
      if (want == ArgKind::kWord) FormatWantsA16BitIntegerOrCharacterHere();
      if (want == ArgKind::kLong) FormatWantsA32BitIntegerHere();
      if (want == ArgKind::kDouble) FormatWantsADoubleHere();
      if (want == ArgKind::kText) FormatWantsAStringHere();
    }
    ++next;
  };
  while (f != nullptr && *f != 0) {
    if (*f++ != '%') continue;
    if (*f == '-' || *f == '|') ++f;
    if (*f == ' ' || *f == '+') ++f;
    if (*f == '0') ++f;
    while (IsFormatDigit(*f)) ++f;
    if (*f == '.') {
      ++f;
      while (*f == ' ' || *f == '\t') ++f;
      if (*f == '-' || *f == '+') ++f;
      while (IsFormatDigit(*f)) ++f;
    }
    if (*f == 0) break;  // the '%' is written and the run ends
    char c = FormatUpper(*f++);
    bool is_long = false;
    if (c == 'L') {
      if (*f == 0) break;
      is_long = true;
      c = FormatUpper(*f++);
    }
    switch (c) {
      case 'D':
      case 'U':
      case 'X':
      case 'O':
        take(is_long ? ArgKind::kLong : ArgKind::kWord);
        break;
      case 'C':
        take(ArgKind::kWord);
        break;
      case 'S':
        take(ArgKind::kText);
        break;
      case 'E':
      case 'F':
      case 'G':
        take(ArgKind::kDouble);
        break;
      case 'P':
        if (*f != 0) ++f;  // the new pad character
        break;
      default:
        break;  // '%' and unknown conversions take no argument
    }
  }
  if (next < count) FormatHasMoreArgumentsThanConversions();
}

}  // namespace str_fmt_internal

// A format known only at run time (a table's text, a caller's format), or one meant for a
// conversion function set with StrFmtSetConv: read as it stands, unchecked.
struct StrFmtRuntime {
  const char* text;
};

// The format parameter of the variadic front ends: a literal is checked against the
// arguments' types while the call compiles; StrFmtRuntime passes a format unchecked.
template <class... Args>
class StrFmtChecked {
 public:
  consteval StrFmtChecked(const char* text) : text_(text) {
    str_fmt_internal::CheckFormat<Args...>(text);
  }
  constexpr StrFmtChecked(StrFmtRuntime runtime) : text_(runtime.text) {}
  constexpr const char* text() const { return text_; }

 private:
  const char* text_;
};

// Deduces nothing itself: the arguments after the format decide Args.
template <class... Args>
using StrFmtString = StrFmtChecked<std::type_identity_t<std::decay_t<Args>>...>;

// A packed argument block; StrArgCursor gives the cursor at its first argument.
template <class... Args>
struct StrArgBlock {
  static constexpr size_t kBytes = (size_t{0} + ... + str_fmt_internal::ArgBytes<Args>());
  static constexpr size_t kTexts = (size_t{0} + ... + str_fmt_internal::IsText<Args>());
  static_assert(kBytes <= UINT16_MAX);
  std::array<uint8_t, kBytes> bytes{};
  std::array<uint16_t, kTexts> text_at{};
};

template <class... Args>
StrArgBlock<std::decay_t<Args>...> StrArgPack(const Args&... args) {
  StrArgBlock<std::decay_t<Args>...> block;
  [[maybe_unused]] uint16_t* text_at = block.text_at.data();
  [[maybe_unused]] size_t offset = 0;
  (str_fmt_internal::Put(block.bytes.data(), text_at, offset, args), ...);
  return block;
}

template <class... Args>
StrFmtArgs StrArgCursor(const StrArgBlock<Args...>& block) {
  return StrFmtArgs{block.bytes.data(), block.kBytes, block.text_at.data(), block.kTexts, 0};
}

template <class... Args>
char* StrFmtN(char* dest, uint16_t size, StrFmtString<Args...> format, const Args&... args) {
  const auto block = StrArgPack(args...);
  return StrFmtNV(dest, size, format.text(), StrArgCursor(block));
}

// StrFmtN with a size of 32000: the caller promises the room. Prefer StrFmtN.
template <class... Args>
char* StrFmt(char* dest, StrFmtString<Args...> format, const Args&... args) {
  return StrFmtN(dest, kStrFmtUnbounded, format, args...);
}
