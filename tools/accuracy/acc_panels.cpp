#include "acc_panels.h"

#include <cmath>

#include "arith.h"
#include "ast.h"

namespace acc {
namespace {

// The Sun panel divides by this rather than by the IAU's astronomical unit.
constexpr double kPanelKmPerAu = 149598500.0;

constexpr double kPi = 3.141592653589793;

// The sidereal panel's own reduction, kept as it is written there.
double IntoDay(double hours) {
  while (hours < 0) hours += 24.0;
  while (hours >= 24.0) hours -= 24.0;
  return hours;
}

}  // namespace

PanelSun SunPanelValues(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
                        int16_t second, double gmt_offset_hours) {
  const double jd =
      gmt_offset_hours / 24.0 + AstCalToJd(month, day, year, AstHmsToHours(hour, minute, second));
  int16_t um = 0, ud = 0, uy = 0, uh = 0, umin = 0, us = 0;
  AstJdToCal(jd, &um, &ud, &uy, &uh, &umin, &us);
  PanelSun sun{};
  double dist_km = 0.0;
  AstSunPos(um, ud, uy, uh, umin, us, &sun.ra_hours, &sun.dec_degrees, &sun.diameter_degrees,
            &dist_km);
  sun.distance_au = dist_km / kPanelKmPerAu;
  return sun;
}

PanelSidereal SiderealPanelValues(int16_t month, int16_t day, int16_t year, int16_t hour,
                                  int16_t minute, int16_t second, double gmt_offset_hours,
                                  double longitude_west) {
  // Only the whole universal hour reaches the panel, on the local date.
  const int16_t h = ToInt16(hour + gmt_offset_hours);
  const double gst = AstUtToGst(month, day, year, h, minute, second);
  return {gst, IntoDay(AstGstToLst(longitude_west, gst))};
}

double PanelLongitude(const PanelSun& sun) {
  const double ra = sun.ra_hours * 15.0 * kPi / 180.0;
  const double dec = sun.dec_degrees * kPi / 180.0;
  const double eps = EclipticObliquity * kPi / 180.0;
  const double lon =
      std::atan2(std::sin(ra) * std::cos(eps) + std::tan(dec) * std::sin(eps), std::cos(ra));
  return lon < 0.0 ? lon * 180.0 / kPi + 360.0 : lon * 180.0 / kPi;
}

}  // namespace acc
