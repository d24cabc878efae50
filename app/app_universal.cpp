#include "app_universal.h"

#include <cmath>

#include "arith.h"
#include "ast.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;
// An offset typed in decimal hours is not exact in binary ("0.1" is a hair above or below
// 360 seconds once multiplied): the sum is rounded to the microsecond before its whole
// seconds are taken. A microsecond is far above the rounding error of the sum and far below
// anything the panel shows, and a sum that truly lies a microsecond short of a second stays
// short of it.
constexpr double kMicrosPerSecond = 1e6;

// The second as the panel shows it: one outside 0 to 59 has already carried into the
// minutes of the sum, so only its place within the minute is left (-5 is 55).
int16_t SecondOfMinute(int16_t second) {
  const int r = second % 60;
  return static_cast<int16_t>(r < 0 ? r + 60 : r);
}

}  // namespace

CivilTime UniversalSplit(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
                         int16_t second, double offset_hours) {
  CivilTime t{};
  const double local = (hour * 3600.0 + minute * 60.0) + second;
  const double sum =
      std::floor(std::round((local + offset_hours * 3600.0) * kMicrosPerSecond) / kMicrosPerSecond);
  const double days = std::floor(sum / kSecondsPerDay);
  const double of_day = sum - days * kSecondsPerDay;
  if (!std::isfinite(sum) || std::fabs(days) > 1e6) {
    const double jd =
        offset_hours / 24.0 + AstCalToJd(month, day, year, AstHmsToHours(hour, minute, second));
    AstJdToCal(jd, &t.month, &t.day, &t.year, &t.hour, &t.minute, &t.second);
    t.second = SecondOfMinute(second);
    return t;
  }
  int16_t noon_hour = 0, noon_minute = 0, noon_second = 0;
  AstJdToCal((AstCalToJd(month, day, year, 0.0) + days) + 0.5, &t.month, &t.day, &t.year,
             &noon_hour, &noon_minute, &noon_second);
  const int32_t whole = ToInt32(of_day);
  t.hour = Wrap16(whole / 3600);
  t.minute = Wrap16(whole / 60 % 60);
  t.second = SecondOfMinute(second);
  return t;
}
