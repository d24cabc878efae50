// What the engine's files share: the angle conversions and the loops that bring a value into
// range by whole steps.
#pragma once

#include <cstdint>

namespace ast {

// The value of pi the formulas are tuned to (the nearest double, written out).
inline constexpr double kPi = 3.141592653589793;

inline double Radians(double degrees) { return (degrees * kPi) / 180.0; }
inline double Degrees(double radians) { return (radians * 180.0) / kPi; }

template <typename T>
void Put(T* out, T value) {
  if (out != nullptr) *out = value;
}

// The engine reduces angles and times with loops such as "while v >= 24, subtract 24". Run
// literally, those loops take millions of passes on a far-off value and never end on an
// infinite one (or on one so large that a step no longer changes it). These give the loop's
// own result, to the bit, in a few operations:
//
// - A value far from the range is first moved to a nearby value that the loop itself passes
//   through, and the loop then runs its last few passes as written. std::fmod is exact, and
//   every pass of the loop before the last ones is exact too, as long as the step is a whole
//   multiple of the value's spacing of doubles (|value| < 2^56 for 24 and 360, 2^55 for 180):
//   the difference is then a multiple of that spacing no larger than the value. Beyond those
//   magnitudes the loop could not have finished anyway; the result is the exact remainder.
// - An infinity that the loop would never get past gives NaN; a NaN ends the loop at once and
//   stays NaN, as it does written out.
//
// The limits are 0 or more and the step is positive.

// while (value >= limit) value -= step;
double SubtractWhileAtLeast(double value, double limit, double step);
// while (value > limit) value -= step;
double SubtractWhileAbove(double value, double limit, double step);
// while (value < limit) value += step;
double AddWhileBelow(double value, double limit, double step);

}  // namespace ast
