// Greenwich sidereal time by the year-constant method: a quantity fixed for the year, a daily
// advance, and the sidereal rate applied to the time of day.
#include "ast.h"
#include "ast_internal.h"

double AstUtToGst(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
                  int16_t second) {
  const double j0 = AstCalToJd(1, 1, year, 0.0) - 1.0;  // 0 h on January 0
  const double s = j0 - 2415020.0;
  const double t = s / 36525.0;  // Julian centuries since 1900
  const double r = ((t * t) * 2.581e-05) + ((t * 2400.051262) + 6.6460656);
  const double u = r - ((year - 1900.0) * 24.0);
  const double b = 24.0 - u;

  const double n = AstDayDiff(1, 1, year, month, day, year) + 1.0;
  const double t0 = n * 0.0657098 - b;
  const double ut = AstHmsToHours(hour, minute, second);
  const double gst = ut * 1.0027379093 + t0;
  return ast::AddWhileBelow(ast::SubtractWhileAtLeast(gst, 24.0, 24.0), 0.0, 24.0);
}
