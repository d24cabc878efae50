// The format engine and its argument cursor.
#include "str_fmt.h"

#include "str.h"
#include "str_state.h"

namespace str {

State state;

}  // namespace str

void StrResetState() { str::state = str::State{}; }

namespace {

// The state of the run in progress. `out` is null between runs, which is how the steps
// know that there is no destination to write to.
struct Run {
  char* out = nullptr;
  int16_t remaining = 0;  // characters still free, not counting the zero
  StrFmtConvFn conv = nullptr;
};

Run run;

constexpr char kFltReminder[] = "See StrFmtFlts()";
constexpr char kNullText[] = "(null)";

// The n bytes at the cursor plus offset, little-endian; those beyond the block read as 0.
// The size is a constant, so that an argument wholly inside the block, as nearly every one
// is, is read without a loop.
template <size_t n>
uint64_t ReadLE(const StrFmtArgs& args, size_t offset) {
  if (args.pos >= args.size) return 0;
  const size_t left = args.size - args.pos;
  if (offset >= left) return 0;
  const uint8_t* at = args.bytes + args.pos + offset;
  uint64_t bits = 0;
  if (left - offset >= n) {
    for (size_t i = 0; i < n; ++i) bits |= uint64_t{at[i]} << (8 * i);
  } else {
    for (size_t i = 0; i < left - offset; ++i) bits |= uint64_t{at[i]} << (8 * i);
  }
  return bits;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Copies at most n characters of the format to the output.
void PutLiteral(const char* text, size_t n) {
  const auto room = static_cast<size_t>(run.remaining);
  if (n > room) n = room;
  MemMove(run.out, text, static_cast<uint16_t>(n));
  run.out += n;
  run.remaining = static_cast<int16_t>(run.remaining - static_cast<int16_t>(n));
}

// Copies the format's text up to its next '%' or its end, as much of it as there is room
// for. Returns the conversion after the '%', or null when the format ended or the room ran
// out first. The text between conversions is short, and is copied as it is scanned: it
// reads no further than `room` characters on. Only an output that lies ahead of the format
// by no more than that, in the same buffer, could overwrite text not yet read; then the
// text is found first and moved after.
const char* PutLiteralText(const char* format) {
  char* const out = run.out;
  const auto room = static_cast<size_t>(run.remaining);
  const auto to = reinterpret_cast<uintptr_t>(out);
  const auto from = reinterpret_cast<uintptr_t>(format);
  if (to > from && to - from <= room) {
    const char* percent = std::strchr(format, '%');
    if (percent == nullptr) {
      PutLiteral(format, std::strlen(format));
      return nullptr;
    }
    PutLiteral(format, static_cast<size_t>(percent - format));
    return percent + 1;
  }
  size_t n = 0;
  for (; n < room && format[n] != 0 && format[n] != '%'; ++n) out[n] = format[n];
  run.out += n;
  run.remaining = static_cast<int16_t>(run.remaining - static_cast<int16_t>(n));
  return n < room && format[n] == '%' ? format + n + 1 : nullptr;
}

// Writes prefix (if not 0) and at most limit characters of text at out, the whole cut to
// bound characters, and the zero.
void PutField(char* out, uint16_t bound, char prefix, const char* text, uint16_t limit) {
  size_t n = 0;
  if (prefix != 0 && bound > 0) out[n++] = prefix;
  // Byte by byte, reading each character only after the one before it is written: a string
  // argument may lie in the destination itself.
  char* const field = out + n;
  const size_t most = limit < bound - n ? limit : bound - n;
  size_t i = 0;
  for (; i < most; ++i) {
    const char c = text[i];
    if (c == 0) break;
    field[i] = c;
  }
  field[i] = 0;
}

}  // namespace

uint16_t StrArgWord(const StrFmtArgs& args, size_t offset) {
  return static_cast<uint16_t>(ReadLE<2>(args, offset));
}

uint32_t StrArgLong(const StrFmtArgs& args, size_t offset) {
  return static_cast<uint32_t>(ReadLE<4>(args, offset));
}

double StrArgDouble(const StrFmtArgs& args, size_t offset) {
  return BitCast<double>(ReadLE<8>(args, offset));
}

const char* StrArgText(const StrFmtArgs& args, size_t offset) {
  if (args.pos >= args.size || offset >= args.size - args.pos) return nullptr;
  const size_t at = args.pos + offset;
  if (args.size - at < kStrArgTextBytes) return nullptr;
  for (size_t i = 0; i < args.text_count; ++i) {
    if (args.text_at[i] == at) {
      const char* text = nullptr;
      std::memcpy(&text, args.bytes + at, sizeof text);
      return text;
    }
  }
  return nullptr;
}

void StrArgSkip(StrFmtArgs& args, size_t bytes) {
  args.pos = bytes > SIZE_MAX - args.pos ? SIZE_MAX : args.pos + bytes;
}

StrFmtConvFn StrFmtSetConv(StrFmtConvFn fn) {
  str::state.next_conv = fn != nullptr ? fn : StrFmtStdConv;
  return fn;
}

StrFmtFltFn StrFmtSetFlt(StrFmtFltFn fn) {
  str::state.flt_fn = fn;
  return fn;
}

char* StrFmtNV(char* dest, uint16_t size, const char* format, StrFmtArgs args) {
  if (dest == nullptr || size == 0) return dest;
  if (format == nullptr) format = "";
  // A run started from inside a conversion function must not leave the outer run writing
  // through the inner one's cursor: each run keeps what it found and puts it back.
  const Run outer = run;
  run.out = dest;
  run.remaining = static_cast<int16_t>(size > 32768 ? 32767 : size - 1);
  // The replaced function serves this run only, and not a run started inside it.
  run.conv = str::state.next_conv;
  str::state.next_conv = StrFmtStdConv;
  while (run.remaining > 0) {
    format = PutLiteralText(format);
    if (format == nullptr || run.remaining == 0) break;
    StrFmtSpec(format, args);
  }
  *run.out = 0;
  run = outer;
  return dest;
}

char* StrFmtV(char* dest, const char* format, StrFmtArgs args) {
  return StrFmtNV(dest, kStrFmtUnbounded, format, args);
}

void StrFmtSpec(const char*& format, StrFmtArgs& args) {
  if (run.out == nullptr || run.remaining <= 0) return;
  int16_t justification = 1;
  if (*format == '-') {
    justification = 0;
    ++format;
  } else if (*format == '|') {
    justification = 2;
    ++format;
  }
  char sign = 0;
  if (*format == ' ' || *format == '+') sign = *format++;
  char pad = ' ';
  if (*format == '0') {
    pad = str::state.zero_pad;
    ++format;
  }
  int16_t width = 0;
  if (IsDigit(*format)) {
    const auto scanned = static_cast<uint16_t>(StrScanInt(&format, 10, 0));
    width = scanned < run.remaining ? static_cast<int16_t>(scanned) : run.remaining;
  }
  int16_t precision = -1;
  char conv = *format;
  if (conv == '.') {
    ++format;
    precision = StrScanInt(&format, 10, 1);
    conv = *format;
  }
  // A format that ends inside a specification: the '%' is written and the run ends at
  // the terminator, which the cursor must not pass.
  if (conv == 0) {
    PutLiteral("%", 1);
    return;
  }
  ++format;
  const int16_t bound = width > 0 ? width : run.remaining;
  // StrFmt's bound is nominal: its callers make room for the text, not for 32000
  // characters, so nothing is written beyond the text itself.
  run.out[0] = 0;
  run.conv(run.out, static_cast<uint16_t>(bound + 1), conv, format, args, precision, sign);
  StrFmtEmit(pad, justification, width);
}

void StrFmtEmit(char pad, int16_t justification, int16_t width) {
  if (run.out == nullptr) return;
  int16_t length = width > 0 ? width : static_cast<int16_t>(StrLen(run.out));
  if (length > run.remaining) length = run.remaining;
  if (length <= 0) return;
  // Without a width the length is the text's own or less, and justifying changes nothing.
  if (width > 0) StrJustify(run.out, length, justification, pad);
  run.out += length;
  run.remaining = static_cast<int16_t>(run.remaining - length);
}

void StrFmtStdConv(char* out, uint16_t size, char conv, const char*& format, StrFmtArgs& args,
                   int16_t precision, char sign) {
  if (size == 0) return;
  const auto bound = static_cast<uint16_t>(size - 1);
  char c = Upper(conv);
  bool is_long = false;
  if (c == 'L') {
    if (*format == 0) {
      PutField(out, bound, 0, "%", 1);
      return;
    }
    is_long = true;
    conv = *format++;
    c = Upper(conv);
  }

  char number[36];  // any 32-bit value in base 8 and its zero
  char flt[kStrFmtFltBuf];
  const char* text = number;
  uint16_t limit = bound;
  bool numeric = false;
  size_t used = 0;
  switch (c) {
    case 'D':
    case 'U':
    case 'X':
    case 'O': {
      numeric = true;
      const int16_t base = c == 'X' ? 16 : c == 'O' ? 8 : 10;
      if (is_long) {
        const uint32_t value = StrArgLong(args);
        if (c == 'D') {
          StrFromLong(number, static_cast<int32_t>(value), base);
        } else {
          StrFromULong(number, value, base);
        }
        used = 4;
      } else {
        const uint16_t value = StrArgWord(args);
        if (c == 'D') {
          StrFromInt(number, static_cast<int16_t>(value), base);
        } else {
          StrFromUInt(number, value, base);
        }
        used = 2;
      }
      break;
    }
    case 'C':
      number[0] = static_cast<char>(StrArgWord(args) & 0xFF);
      number[1] = 0;
      used = 2;
      break;
    case 'S': {
      text = StrArgText(args);
      if (text == nullptr) text = kNullText;
      if (precision >= 0 && static_cast<uint16_t>(precision) < limit) {
        limit = static_cast<uint16_t>(precision);
      }
      used = kStrArgTextBytes;
      break;
    }
    case 'E':
    case 'F':
    case 'G': {
      numeric = true;
      int16_t digits = precision < 0 ? int16_t{6} : precision;
      if (static_cast<uint16_t>(digits) > bound) digits = static_cast<int16_t>(bound);
      if (str::state.flt_fn != nullptr) {
        MemFill(flt, 0, sizeof flt);
        str::state.flt_fn(flt, args, conv, digits);
        flt[kStrFmtFltBuf - 1] = 0;
        text = flt;
      } else {
        text = kFltReminder;
      }
      used = 8;
      break;
    }
    case '%':
      text = "%";
      break;
    case 'P':
      // The character after the 'p' is the new pad; a format ending there keeps the old
      // one rather than making the terminator a pad character.
      if (*format != 0) str::state.zero_pad = *format++;
      text = "";
      break;
    default:
      number[0] = '%';
      number[1] = conv;
      number[2] = 0;
      break;
  }
  const char prefix = numeric && sign != 0 && text[0] != '-' ? sign : char{0};
  PutField(out, bound, prefix, text, limit);
  StrArgSkip(args, used);
}
