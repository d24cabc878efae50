// Floating-point conversion for the format engine's e, f and g.
//
// Not the C library's conversion: the decimal exponent is estimated from the binary one,
// the value is scaled into [0.1, 1) by a power of ten, and the digits are the exact
// decimal digits of that scaled double, made in 64-bit fixed point (56 fraction bits) by
// multiplying by ten, with one round-half-up at the end. A long precision therefore shows
// the binary value: "%.11f" of 2451545.25 gives 2451545.25000000012.
//
// The e style writes 0.ddd with an upper-case exponent of at least two digits
// (0.314159E+01); f always writes the point ('%.0f' of 3.7 gives "4."); g is e from a
// decimal exponent of 6 up (values from 100000) and f below, with the precision counting
// digits after the point in both.
//
// FltFmt's text always fits the engine's 40-character buffer, 39 characters at most:
//   - when the f text would be longer, the precision is lowered to the largest that fits
//     (the last digit shown is then rounded as usual);
//   - when not even the integer digits and the point fit (values from about 1e38 up), the
//     e style is used instead, its precision likewise lowered to fit;
//   - infinities give "INF" and "-INF", NaNs give "NAN".
#pragma once

#include <cstdint>

#include "str_fmt.h"

inline constexpr int16_t kFltMaxText = kStrFmtFltBuf - 1;

// Installs StrFmtFltConv as the engine's floating-point function.
void StrFmtFlts();
// The engine's floating-point function: FltFmt of the double at the cursor.
void StrFmtFltConv(char* buf, const StrFmtArgs& args, char conv, int16_t precision);

// Text of value in the style conv (e, f or g in either case; anything else is f) into buf,
// which holds kStrFmtFltBuf characters. A negative precision is 0. Returns buf.
char* FltFmt(char* buf, double value, char conv, int16_t precision);

// The steps, for values already split. FltDecExp estimates the exponent e that puts a
// positive value into [0.1, 1): the true one or one above it; zero and subnormals give -307.
int16_t FltDecExp(double value);
// value * base^n by square-and-multiply, each product rounded to double. Where the power
// alone would overflow although the result need not (values near 1e308 scaled down by
// 10^309), factors of the base go into the value one at a time until the power fits.
double FltScale(double value, int16_t n, double base);
// n + 1 digit characters and a zero for m in [0, 1]: m's integer digit, then n decimals,
// the last rounded half up on the next. m below 0.0625 gives zeros (so do m of 8 or more,
// NaNs and infinities, which are outside the contract). n below 0 counts as 0.
char* FltDigits(char* buf, double m, int16_t n);
// The two styles for value = m * 10^e with m in [0.1, 1]. They need room for their whole
// text and its zero: FltFmtE precision + 6 characters and one more for each exponent digit
// past two; FltFmtF precision + 2 when e < 0, e + precision + 2 otherwise.
char* FltFmtE(char* buf, double m, int16_t e, int16_t precision);
char* FltFmtF(char* buf, double m, int16_t e, int16_t precision);
