// The command line's numbers. The program took its arguments with the C library's text to
// number conversions; these read the same decimal forms without depending on the locale
// (the terminal host runs in the user's one) and without the forms that later libraries
// added to those conversions (hexadecimal, "inf", "nan"), which the program never knew.
#pragma once

#include <cstdint>

// Leading white space, an optional sign, digits with an optional point and fraction (at
// least one digit in all), an optional exponent ('e' or 'E', optional sign, digits).
// Whatever follows the number is ignored; text that does not begin with one gives 0.0. A
// number too large for a double gives an infinity of its sign, one too small gives 0.0.
double ArgToDouble(const char* text);

// Leading white space, an optional sign, decimal digits; the rest is ignored, and text
// without such a number gives 0. The value is taken whole, not wrapped into a machine word:
// it saturates at the limits of 64 bits, so that a caller's range test sees any value that
// large as out of range.
int64_t ArgToInteger(const char* text);
