// Compiled on its own once per case, with ORX_FORMAT_CASE set: case 0 must compile, and the
// check of a literal format must refuse every other case for the reason its test names.
#include <cstdint>

#include "str_fmt.h"

void FormatCase(char* out) {
#if ORX_FORMAT_CASE == 0
  // Every conversion with the argument kind it takes; a run-time format is not checked.
  StrFmtN(out, 80, "%d %u %x %o %c %s %-5d %+05d %.3s %|6s", int16_t{-1}, uint16_t{2}, uint16_t{3},
          uint16_t{4}, 'c', "s", int16_t{5}, int16_t{6}, "abcdef", "ab");
  StrFmtN(out, 80, "%ld %Lu %lX %LO %5.2f %e %G %% %p* %q %", int32_t{1}, uint32_t{2}, int32_t{3},
          uint32_t{4}, 1.0, 2.0, 3.0f);
  StrFmt(out, "%c%c", static_cast<unsigned char>('a'), static_cast<signed char>('b'));
  StrFmtN(out, 80, StrFmtRuntime{"%d %d"}, 5, 6);
#elif ORX_FORMAT_CASE == 1
  StrFmtN(out, 80, "%d %d", 5, 6);  // a plain int packs 4 bytes
#elif ORX_FORMAT_CASE == 2
  StrFmtN(out, 80, "%ld", int16_t{5});
#elif ORX_FORMAT_CASE == 3
  StrFmtN(out, 80, "%.2f", int16_t{5});
#elif ORX_FORMAT_CASE == 4
  StrFmtN(out, 80, "%s", int16_t{5});
#elif ORX_FORMAT_CASE == 5
  StrFmtN(out, 80, "%c", "x");
#elif ORX_FORMAT_CASE == 6
  StrFmt(out, "%02d:%02d", int16_t{1});
#elif ORX_FORMAT_CASE == 7
  StrFmt(out, "%% %p0", int16_t{1});
#endif
}
