// The string layer's state, shared by its files, in one record that starts as a fresh
// program finds it: the format engine's settings and what the last scan found.
#pragma once

#include <cstdint>

#include "str_fmt.h"

namespace str {

struct State {
  char zero_pad = '0';                     // what %0 pads with (%p sets it)
  StrFmtConvFn next_conv = StrFmtStdConv;  // the next run's conversion function
  StrFmtFltFn flt_fn = nullptr;            // the floating-point conversions, once linked in
  int16_t scan_digits = 0;
  const char* scan_end = nullptr;
  int16_t scan_status = 0;
};

extern State state;

}  // namespace str

// Puts the layer back as a fresh program finds it: the standard conversions with no
// floating point, '0' as the pad, no scan. A process that runs one program after another
// (a test binary) calls it between them.
void StrResetState();
