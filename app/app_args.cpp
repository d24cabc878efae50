#include "app_args.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace {

// The C library's white space.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipSpace(const char* p) {
  while (IsSpace(*p)) ++p;
  return p;
}

// Digits from p on; returns where they end.
const char* SkipDigits(const char* p) {
  while (IsDigit(*p)) ++p;
  return p;
}

#if defined(__EMSCRIPTEN__)
// The WebAssembly toolchain's C++ library reads no doubles with from_chars. Its strtod
// rounds correctly too, and the C locale it reads in is never changed here; its range error
// is from_chars's where the result is 0 or infinite (a subnormal result is kept, as
// from_chars keeps it). The copy stops strtod at `end`, before anything it would read on
// (a hexadecimal form, say).
std::from_chars_result DecimalToDouble(const char* start, const char* end, double& value) {
  const std::string text(start, end);
  errno = 0;
  const double read = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE && (read == 0.0 || std::isinf(read))) {
    return {end, std::errc::result_out_of_range};
  }
  value = read;
  return {end, std::errc()};
}
#else
std::from_chars_result DecimalToDouble(const char* start, const char* end, double& value) {
  return std::from_chars(start, end, value, std::chars_format::general);
}
#endif

}  // namespace

double ArgToDouble(const char* text) {
  const char* p = SkipSpace(text);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  const char* const start = p;

  const char* int_end = SkipDigits(p);
  const char* end = int_end;
  const char* frac_end = int_end;
  if (*end == '.') frac_end = SkipDigits(end + 1);
  const bool has_int = int_end != start;
  const bool has_frac = frac_end > int_end + 1;
  if (!has_int && !has_frac) return 0.0;
  end = frac_end;

  // An exponent counts only when digits follow its letter and sign; otherwise the number
  // ends before the letter.
  if (*end == 'e' || *end == 'E') {
    const char* q = end + 1;
    if (*q == '+' || *q == '-') ++q;
    if (IsDigit(*q)) end = SkipDigits(q);
  }

  // The text from start to end is now a plain decimal, which from_chars converts with
  // correct rounding and in no locale.
  double value = 0.0;
  const auto [ptr, ec] = DecimalToDouble(start, end, value);
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: which one follows from where the first
    // significant digit stands against the point, moved by the exponent.
    int64_t order = 0;
    const char* d = start;
    while (d < frac_end && (*d == '0' || *d == '.')) ++d;
    if (d < int_end) {
      order = int_end - d;
    } else {
      order = -(d - int_end - 1);
    }
    if (end > frac_end) {
      const char* q = frac_end + 1;
      const bool exp_negative = *q == '-';
      if (*q == '+' || *q == '-') ++q;
      int64_t exponent = 0;
      for (; q < end; ++q) {
        if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
      }
      order += exp_negative ? -exponent : exponent;
    }
    value = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc() || ptr != end) {
    value = 0.0;  // not reached for the forms read above
  }
  return negative ? -value : value;
}

int64_t ArgToInteger(const char* text) {
  const char* p = SkipSpace(text);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max();
  int64_t value = 0;
  for (; IsDigit(*p); ++p) {
    const int digit = *p - '0';
    value = value > (kLimit - digit) / 10 ? kLimit : value * 10 + digit;
  }
  return negative ? -value : value;
}
