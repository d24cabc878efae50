// Loops by whole steps in constant time; the reasoning is in ast_internal.h.
#include <cmath>
#include <limits>

#include "ast_internal.h"

namespace ast {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Up to this many steps away the loop just runs; ordinary values need one or two passes.
constexpr double kLiteralSteps = 4.0;

// A state of a subtracting loop in (limit, limit + step]: the loop passes through it on its way
// down from `value` (which lies above it), and then needs at most two passes more.
double NearTheEndFromAbove(double value, double limit, double step) {
  double state = std::fmod(value, step);  // in [0, step) for the positive values that get here
  while (state <= limit) state += step;
  return state;
}

}  // namespace

double SubtractWhileAtLeast(double value, double limit, double step) {
  if (value == std::numeric_limits<double>::infinity()) return kNaN;
  if (value > limit + kLiteralSteps * step) value = NearTheEndFromAbove(value, limit, step);
  while (value >= limit) value -= step;
  return value;
}

double SubtractWhileAbove(double value, double limit, double step) {
  if (value == std::numeric_limits<double>::infinity()) return kNaN;
  if (value > limit + kLiteralSteps * step) value = NearTheEndFromAbove(value, limit, step);
  while (value > limit) value -= step;
  return value;
}

double AddWhileBelow(double value, double limit, double step) {
  if (value == -std::numeric_limits<double>::infinity()) return kNaN;
  if (value < -kLiteralSteps * step) {
    // fmod gives a value in (-step, 0]; one step lower is a state the loop passes through on
    // its way up, still below any limit of at least -step.
    value = std::fmod(value, step) - step;
  }
  while (value < limit) value += step;
  return value;
}

}  // namespace ast
