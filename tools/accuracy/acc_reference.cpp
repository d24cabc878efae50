// The Sun's apparent place by the rigorous route: the Earth's barycentric and heliocentric
// state, the Sun as it was when the light now arriving left it, annual aberration from the
// Earth's barycentric velocity, then the bias-precession-nutation matrix of date.
#include "acc_reference.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <iterator>

namespace acc {
namespace {

struct DeltaTPoint {
  double year;  // at the start of the year
  double seconds;
};

// Published values of Delta T = TT - UT1 at five-year steps. Up to 2025 they are measured and
// known to about 0.1 s (linear interpolation between them adds up to about 0.3 s, where the
// Earth's rotation changed fastest); the last three are predictions, uncertain by a few
// seconds. A second of Delta T moves the Sun by 0.04" and the sidereal times by far less than
// a millisecond, so these errors stay out of the figures.
constexpr DeltaTPoint kDeltaT[] = {
    {1900, -2.7}, {1905, 3.9},  {1910, 10.5}, {1915, 17.2}, {1920, 21.2}, {1925, 23.6},
    {1930, 24.0}, {1935, 23.9}, {1940, 24.3}, {1945, 26.8}, {1950, 29.2}, {1955, 31.1},
    {1960, 33.2}, {1965, 35.7}, {1970, 40.2}, {1975, 45.5}, {1980, 50.5}, {1985, 54.3},
    {1990, 56.9}, {1995, 60.8}, {2000, 63.8}, {2005, 64.7}, {2010, 66.1}, {2015, 67.6},
    {2020, 69.4}, {2025, 69.2}, {2030, 70.0}, {2035, 71.0}, {2040, 72.0},
};

constexpr double kHoursPerRadian = 12.0 / ERFA_DPI;

double Hours(double radians) { return eraAnp(radians) * kHoursPerRadian; }

}  // namespace

double DeltaTSeconds(double jd) {
  const double year = 2000.0 + (jd - ERFA_DJ00 + 0.5) / 365.2425;
  if (year <= kDeltaT[0].year) return kDeltaT[0].seconds;
  for (auto p = std::begin(kDeltaT) + 1; p != std::end(kDeltaT); ++p) {
    if (year <= p->year) {
      const DeltaTPoint& a = p[-1];
      return a.seconds + (p->seconds - a.seconds) * (year - a.year) / (p->year - a.year);
    }
  }
  return std::end(kDeltaT)[-1].seconds;
}

TimeScales AtUniversalTime(int year, int month, int day, double hours,
                           const ReferenceModel& model) {
  double mjd0 = 0.0, mjd = 0.0;
  eraCal2jd(year, month, day, &mjd0, &mjd);
  mjd += hours / 24.0;
  const double tt_minus_ut = model.terrestrial_time ? DeltaTSeconds(mjd0 + mjd) : 0.0;
  return {mjd0, mjd, mjd0, mjd + tt_minus_ut / ERFA_DAYSEC};
}

SunPlace ApparentSun(const TimeScales& t, const ReferenceModel& model) {
  // The ephemeris wants TDB; TT is within 2 ms of it.
  double earth_h[2][3], earth_b[2][3];
  eraEpv00(t.tt_whole, t.tt_part, earth_h, earth_b);

  // The Sun's barycentric position is the Earth's barycentric less its heliocentric one. The
  // light arriving now left the Sun about 8 minutes ago; the Sun moves so little meanwhile that
  // the light time of the geometric distance is exact enough.
  const double light_days = eraPm(earth_h[0]) * ERFA_AULT / ERFA_DAYSEC;
  double then_h[2][3], then_b[2][3];
  eraEpv00(t.tt_whole, t.tt_part - light_days, then_h, then_b);
  double sun[3];
  for (int k = 0; k < 3; ++k) sun[k] = (then_b[0][k] - then_h[0][k]) - earth_b[0][k];
  double distance = 0.0, direction[3];
  eraPn(sun, &distance, direction);

  double apparent[3] = {direction[0], direction[1], direction[2]};
  if (model.aberration) {
    double v[3];
    for (int k = 0; k < 3; ++k) v[k] = earth_b[1][k] * ERFA_AULT / ERFA_DAYSEC;  // units of c
    const double bm1 = std::sqrt(1.0 - eraPdp(v, v));
    eraAb(direction, v, eraPm(earth_h[0]), bm1, apparent);
  }

  double dpsi = 0.0, deps = 0.0;
  eraNut06a(t.tt_whole, t.tt_part, &dpsi, &deps);
  double mean_obliquity = 0.0, rb[3][3], rp[3][3], rbp[3][3], rn[3][3], rbpn[3][3];
  eraPn06(t.tt_whole, t.tt_part, dpsi, deps, &mean_obliquity, rb, rp, rbp, rn, rbpn);
  double of_date[3];
  eraRxp(rbpn, apparent, of_date);

  double ra = 0.0, dec = 0.0;
  eraC2s(of_date, &ra, &dec);
  const double eps = mean_obliquity + deps;
  const double longitude =
      std::atan2(of_date[1] * std::cos(eps) + of_date[2] * std::sin(eps), of_date[0]);

  const double geometric_au = eraPm(earth_h[0]);
  const double radius_au = kNominalSolarRadiusKm * 1000.0 / ERFA_DAU;
  return {Hours(ra), dec * ERFA_DR2D, eraAnp(longitude) * ERFA_DR2D, geometric_au,
          2.0 * std::asin(radius_au / geometric_au) * ERFA_DR2AS};
}

SiderealTimes GreenwichSidereal(const TimeScales& t) {
  return {Hours(eraGmst06(t.ut1_whole, t.ut1_part, t.tt_whole, t.tt_part)),
          Hours(eraGst06a(t.ut1_whole, t.ut1_part, t.tt_whole, t.tt_part))};
}

}  // namespace acc
