// Julian dates and civil dates, by the method that counts months from March.
//
// Every whole part is a truncation toward zero, never a floor, and the formulas keep their
// written order and grouping: the negative-year and time-of-day results depend on it.
#include "arith.h"
#include "ast.h"
#include "ast_internal.h"

namespace {

// The first day of the Gregorian calendar, 15 October 1582, or a later one.
bool IsGregorian(int16_t month, int16_t day, int16_t year) {
  if (year != 1582) return year > 1582;
  if (month != 10) return month > 10;
  return day >= 15;
}

}  // namespace

double AstCalToJd(int16_t month, int16_t day, int16_t year, double hours) {
  const double day_with_fraction = hours / 24.0 + day;

  // January and February count as months 13 and 14 of the year before. The year is widened to
  // 32 bits; the month stays a 16-bit word, and the "+ 1" below wraps as it did on the 8086.
  int32_t y = year;
  int16_t m = month;
  if (month == 1 || month == 2) {
    y = year - 1;
    m = Add16(month, 12);
  }

  int32_t b = 0;
  if (IsGregorian(month, day, year)) {
    const int16_t a = ToInt16(y / 100.0);
    b = ToInt16(a / 4.0) + (2 - a);
  }

  // Truncation rounds negative year counts up, so they are moved down first.
  const int32_t year_days = y < 0 ? ToInt32(y * 365.25 - 0.75) : ToInt32(y * 365.25);
  const int32_t month_days = ToInt32(Add16(m, 1) * 30.6001);

  return ((month_days + (year_days + b)) + day_with_fraction) + 1720994.5;
}

void AstJdToCal(double jd, int16_t* month, int16_t* day, int16_t* year, int16_t* hour,
                int16_t* minute, int16_t* second) {
  // The civil day begins half a day before the Julian one. The counts below stay doubles where
  // they come from Z, so that a far-off date cannot overflow an integer on the way.
  const double j = jd + 0.5;
  const double z = ToInt32(j);
  const double f = j - z;

  double a = z;
  if (z > 2299160.0) {
    const int32_t alpha = ToInt32((z - 1867216.25) / 36524.25);
    a = (alpha + (z + 1.0)) - ToInt32(alpha / 4.0);
  }
  const double b = a + 1524.0;
  const int32_t c = ToInt32((b - 122.1) / 365.25);
  const int32_t d = ToInt32(c * 365.25);
  const int32_t e = ToInt32((b - d) / 30.6001);

  const double day_with_fraction = ((b - d) + f) - ToInt32(e * 30.6001);
  const double m = e < 13.5 ? e - 1.0 : e - 13.0;
  const double y = m > 2.5 ? c - 4716.0 : c - 4715.0;

  const int16_t whole_day = ToInt16(day_with_fraction);
  const double h = (day_with_fraction - whole_day) * 24.0;
  const int16_t hh = ToInt16(h);
  const double n = (h - hh) * 60.0;
  const int16_t mm = ToInt16(n);
  const double s = (n - mm) * 60.0;

  ast::Put(month, ToInt16(m));
  ast::Put(day, whole_day);
  ast::Put(year, ToInt16(y));
  ast::Put(hour, hh);
  ast::Put(minute, mm);
  ast::Put(second, ToInt16(s));
}

double AstDayDiff(int16_t month1, int16_t day1, int16_t year1, int16_t month2, int16_t day2,
                  int16_t year2) {
  return AstCalToJd(month2, day2, year2, 0.0) - AstCalToJd(month1, day1, year1, 0.0);
}
