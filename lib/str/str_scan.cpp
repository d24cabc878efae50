// Text to integers, with a scan state that callers can query afterwards.
#include "str.h"
#include "str_state.h"

namespace {

constexpr int16_t kNoDigit = 1;
constexpr int16_t kClean = 2;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The value of c as a digit of base, or -1. Letters are digits in base 16 only.
int DigitValue(char c, int16_t base) {
  if (c >= '0' && c <= '9') return c - '0' < base ? c - '0' : -1;
  if (base == 16) {
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

// The state is kept in locals and stored once at the end: the format engine scans every
// field width here, and the text, being characters, may alias the globals, which would
// otherwise be stored back at every step.
int16_t StrScanInt(const char** cursor, int16_t base, int16_t is_signed) {
  const char* p = *cursor;
  while (IsBlank(*p)) ++p;

  int16_t digits = 0;
  bool negative = false;
  uint16_t value = 0;
  if (base == 16 && *p == '0') {
    ++p;
    if (*p == 'x' || *p == 'X') {
      ++p;
    } else {
      digits = 1;
    }
  } else if (is_signed != 0) {
    if (*p == '-') {
      negative = true;
      ++p;
    } else if (*p == '+') {
      ++p;
    }
  }
  for (int digit; (digit = DigitValue(*p, base)) >= 0; ++p) {
    value =
        static_cast<uint16_t>(value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit));
    ++digits;
  }
  int16_t status = digits == 0 ? kNoDigit : int16_t{0};
  const char* rest = p;
  while (IsBlank(*rest)) ++rest;
  if (*rest == 0) status |= kClean;
  str::state.scan_digits = digits;
  str::state.scan_status = status;
  str::state.scan_end = p;
  *cursor = p;
  if (negative) value = static_cast<uint16_t>(0u - value);
  return static_cast<int16_t>(value);
}

uint16_t StrToHex(const char* text) { return static_cast<uint16_t>(StrScanInt(&text, 16, 0)); }
uint16_t StrToOct(const char* text) { return static_cast<uint16_t>(StrScanInt(&text, 8, 0)); }
int16_t StrToInt(const char* text) { return StrScanInt(&text, 10, 1); }
uint16_t StrToUInt(const char* text) { return static_cast<uint16_t>(StrScanInt(&text, 10, 0)); }

int16_t StrScanDigits() { return str::state.scan_digits; }
const char* StrScanEnd() { return str::state.scan_end; }
int16_t StrScanClean() { return str::state.scan_status & kClean; }
void StrScanFail() { str::state.scan_status |= kNoDigit; }

// The status flags of the last scan: 1 no digit taken, 2 only blanks follow.
int16_t StrScanStatus() { return str::state.scan_status; }
