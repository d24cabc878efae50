// Hours, minutes and seconds; local sidereal time.
#include "arith.h"
#include "ast.h"
#include "ast_internal.h"

double AstHmsToHours(int16_t hour, int16_t minute, int16_t second) {
  return (hour + minute / 60.0) + second / 3600.0;
}

void AstHoursToHms(double value, int16_t* units, int16_t* minutes, int16_t* seconds,
                   int16_t* hundredths) {
  // Each part is taken as the whole value minus its fraction, so that a value a hair below a
  // whole minute keeps its 59 seconds instead of rounding up into the next minute.
  const double f1 = value - ToInt16(value);
  int16_t u = ToInt16(value - f1);
  const double m = f1 * 60.0;
  const double f2 = m - ToInt16(m);
  int16_t mm = ToInt16(m - f2);
  const double s = f2 * 60.0;
  const double f3 = s - ToInt16(s);
  int16_t ss = ToInt16(s - f3);
  const int16_t cc = ToInt16(f3 * 100.0);

  // The carries are 16-bit loops; each pass takes 60 off a word of at most 32767, so they
  // end within 547 passes whatever the value.
  while (ss >= 60.0) {
    ss = Sub16(ss, 60);
    mm = Add16(mm, 1);
  }
  while (mm >= 60.0) {
    mm = ToInt16(mm - 60.0);
    u = Add16(u, 1);
  }

  ast::Put(units, u);
  ast::Put(minutes, mm);
  ast::Put(seconds, ss);
  ast::Put(hundredths, cc);
}

double AstGstToLst(double longitude, double gst) {
  const double v = gst - longitude / 15.0;
  return ast::AddWhileBelow(ast::SubtractWhileAtLeast(v, 24.0, 24.0), 0.0, 24.0);
}
