// Floating-point conversion: exponent estimate, scaling, exact fixed-point digits.
#include "flt_fmt.h"

#include <cmath>

#include "bit_cast.h"
#include "str.h"

namespace {

// m is taken as normalised unless it lies below the largest double under 0.1.
constexpr double kNormalBelow = BitCast<double>(uint64_t{0x3FB9999999999999});

constexpr int kFraction = 56;  // fraction bits of the digit accumulator
constexpr uint64_t kFractionMask = (uint64_t{1} << kFraction) - 1;

double Power(uint32_t k, double base) {
  double power = 1.0;
  for (;;) {
    if ((k & 1) != 0) power = power * base;
    k /= 2;
    if (k == 0) return power;
    base = base * base;
  }
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

size_t Length(const char* s) { return std::strlen(s); }

// Inserts ch before s[at], moving the rest and its zero.
void InsertAt(char* s, size_t at, char ch) {
  std::memmove(s + at + 1, s + at, Length(s + at) + 1);
  s[at] = ch;
}

}  // namespace

int16_t FltDecExp(double value) {
  const auto high = static_cast<uint16_t>(BitCast<uint64_t>(value) >> 48);
  const int t = high & 0xF;
  const int b = (high >> 4) & 0x7FF;
  int f = (t + 1) & 0xF;
  if (f <= 2) f = (f - 1) & 0xF;
  // A base-2 logarithm with 4 fraction bits; 1233 / 4096 is close to log10(2), and the
  // addend puts the estimate at or one above the exponent of every normal double.
  const int32_t log2 = (b - 1023) * 16 + f;
  return static_cast<int16_t>((log2 * 1233 + 67775) >> 16);
}

double FltScale(double value, int16_t n, double base) {
  int32_t k = n;
  for (;;) {
    const double power = Power(static_cast<uint32_t>(k < 0 ? -k : k), base);
    if (k == 0 || std::isfinite(power)) return k >= 0 ? value * power : value / power;
    if (k < 0) {
      value = value / base;
      ++k;
    } else {
      value = value * base;
      --k;
    }
  }
}

char* FltDigits(char* buf, double m, int16_t n) {
  const size_t count = n > 0 ? static_cast<size_t>(n) : 0;
  const uint64_t bits = BitCast<uint64_t>(m);
  const int b = static_cast<int>((bits >> 52) & 0x7FF);
  // The accumulator holds m * 2^56, so its top 8 bits are m's integer part. Below 1019 m
  // is under 0.0625 and its digits are taken as 0; above 1025 the integer part would no
  // longer be a digit.
  uint64_t acc = 0;
  if (b >= 1019 && b <= 1025) {
    const uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    acc = mantissa << (b - 1019);
  }
  for (size_t i = 0; i <= count; ++i) {
    buf[i] = static_cast<char>(acc >> kFraction);
    acc &= kFractionMask;
    acc = (acc << 1) + (acc << 3);
  }
  if ((acc >> kFraction) >= 5) ++buf[count];
  int carry = 0;
  for (size_t i = count + 1; i-- > 0;) {
    int digit = buf[i] + carry;
    carry = digit >= 10 ? 1 : 0;
    if (carry != 0) digit -= 10;
    buf[i] = static_cast<char>('0' + digit);
  }
  buf[count + 1] = 0;
  return buf;
}

char* FltFmtE(char* buf, double m, int16_t e, int16_t precision) {
  if (precision < 0) precision = 0;
  FltDigits(buf, m, precision);
  InsertAt(buf, 1, '.');
  char* p = buf + Length(buf);
  *p++ = 'E';
  *p++ = e < 0 ? '-' : '+';
  const int magnitude = e < 0 ? -e : e;
  if (magnitude >= 100) {
    StrFromInt(p, static_cast<int16_t>(magnitude / 100), 10);
    p += Length(p);
  }
  *p++ = static_cast<char>('0' + magnitude / 10 % 10);
  *p++ = static_cast<char>('0' + magnitude % 10);
  *p = 0;
  return buf;
}

char* FltFmtF(char* buf, double m, int16_t e, int16_t precision) {
  if (precision < 0) precision = 0;
  const int32_t n = int32_t{e} + precision;
  if (e < 0) {
    // "0." and zeros up to the place of m's integer digit, which takes a rounding carry.
    const int32_t z = n < 0 ? precision + 1 : -int32_t{e};
    buf[0] = '0';
    buf[1] = '.';
    const auto zeros = static_cast<size_t>(z - 1);
    std::memset(buf + 2, '0', zeros);
    if (n >= 0) {
      FltDigits(buf + 2 + zeros, m, static_cast<int16_t>(n));
    } else {
      buf[2 + zeros] = 0;
    }
    return buf;
  }
  FltDigits(buf, m, static_cast<int16_t>(n));
  const auto integer = static_cast<size_t>(e) + 1;
  InsertAt(buf, integer, '.');
  // The first digit is m's integer digit, there only to take a carry. The normalisation
  // test lets m stay at the largest double below 0.1, whose second digit is a 0 too
  // (%.15f of 99.999999999999986 would begin "099."); no integer part begins with a 0.
  if (e > 0) {
    while (buf[0] == '0' && buf[1] != '.') std::memmove(buf, buf + 1, Length(buf));
  }
  return buf;
}

char* FltFmt(char* buf, double value, char conv, int16_t precision) {
  if (precision < 0) precision = 0;
  if (std::isnan(value)) return StrCpy(buf, "NAN");
  // Room for any f text tried below: at most two integer digits beyond what fits.
  char text[kStrFmtFltBuf + 8];
  char* p = text;
  if (value < 0.0) {
    *p++ = '-';
    value = -value;
  }
  if (std::isinf(value)) {
    StrCpy(p, "INF");
    return StrCpy(buf, text);
  }
  int16_t e = FltDecExp(value);
  double m = FltScale(value, static_cast<int16_t>(-e), 10.0);
  if (m < kNormalBelow) {
    m = m * 10.0;
    e = static_cast<int16_t>(e - 1);
  }

  const char style = Upper(conv);
  bool e_style = style == 'E' || (style == 'G' && e > 5);
  const int room = kFltMaxText - static_cast<int>(p - text);
  // The f text grows with the precision, by one character a step or by none when a carry
  // at the shorter precision had added an integer digit; so the precision that fits is
  // found by stepping from a first guess. Integer parts that cannot fit go to e.
  if (!e_style && e <= room) {
    const int integer = e > 0 ? e : 1;  // integer digits but for a carry or a leading 0
    int digits = room - integer - 1;
    if (digits > precision) digits = precision;
    if (digits < 0) digits = 0;
    FltFmtF(p, m, e, static_cast<int16_t>(digits));
    while (static_cast<int>(Length(p)) > room && digits > 0) {
      FltFmtF(p, m, e, static_cast<int16_t>(--digits));
    }
    if (static_cast<int>(Length(p)) > room) {
      e_style = true;
    } else {
      char wider[sizeof text];
      while (digits < precision && static_cast<int>(Length(p)) < room) {
        FltFmtF(wider, m, e, static_cast<int16_t>(digits + 1));
        if (static_cast<int>(Length(wider)) > room) break;
        StrCpy(p, wider);
        ++digits;
      }
    }
  } else {
    e_style = true;
  }
  if (e_style) {
    // The length does not depend on the digits: a carry makes "1.000", not a new digit.
    const int exponent_digits = e <= -100 || e >= 100 ? 3 : 2;
    const int most = room - 4 - exponent_digits;  // "0." and "E+" around the digits
    FltFmtE(p, m, e, static_cast<int16_t>(precision < most ? precision : most));
  }
  return StrCpy(buf, text);
}

void StrFmtFltConv(char* buf, const StrFmtArgs& args, char conv, int16_t precision) {
  FltFmt(buf, StrArgDouble(args), conv, precision);
}

void StrFmtFlts() { StrFmtSetFlt(StrFmtFltConv); }
