/*
 * Measures how far the panels' values stray from an ERFA-based reference, at single instants and
 * over whole years. Compare computes both sides for one instant and subtracts the reference,
 * folding the quantities that wrap. RunSweep steps through the calendar day by day and feeds the
 * results to the current decade's tally, the whole sweep's tally and the year's range, so single
 * differences are not kept.
 */
#include "acc_compare.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

#include "acc_panels.h"
#include "arith.h"
#include "ast.h"

namespace acc {

// The rows follow the order of enum Quantity, since the same index picks a row here and a figure
// in Difference::value.
const std::array<QuantityInfo, kQuantityCount> kQuantities = {{
    {"Right ascension", "s", 2},
    {"Declination", "\"", 1},
    {"Ecliptic longitude", "\"", 1},
    {"Distance", "AU", 7},
    {"Diameter", "\"", 2},
    {"GST - GMST", "s", 3},
    {"GST - GAST", "s", 3},
    {"LST - LMST", "s", 3},
}};

namespace {

// Differences of times of day in seconds, and of angles in arcseconds, across the wrap: a
// panel's 23:59:59 against the reference's 00:00:01 is 2 s.
double HoursToSeconds(double d) { return std::remainder(d, 24.0) * 3600.0; }
double DegreesToArcsec(double d) { return std::remainder(d, 360.0) * 3600.0; }

// Rebuilds hours from the whole h, m and s, so what is lost below a second stays lost: 6 h 30 m 15
// s gives 6.504167.
double ShownHours(double hours) {
  int16_t h = 0, m = 0, s = 0;
  AstHoursToHms(hours, &h, &m, &s, nullptr);
  return h + m / 60.0 + s / 3600.0;
}

}  // namespace

Difference Compare(int16_t year, int16_t month, int16_t day, int16_t hour,
                   const ReferenceModel& model) {
  // The panels take month, day, year and the reference year, month, day; the compiler would not
  // object to a swap.
  const PanelSun sun = SunPanelValues(month, day, year, hour, 0, 0, 0.0);
  const PanelSidereal sidereal =
      SiderealPanelValues(month, day, year, hour, 0, 0, 0.0, kSiteLongitudeWest);

  const TimeScales t = AtUniversalTime(year, month, day, hour, model);
  const SunPlace ref = ApparentSun(t, model);
  const SiderealTimes st = GreenwichSidereal(t);
  // West longitude lags Greenwich by 1 h per 15 degrees, here about 9.975 h. The result may be
  // negative, which HoursToSeconds absorbs.
  const double lmst = st.gmst_hours - kSiteLongitudeWest / 15.0;

  Difference d{};
  d.value[kRightAscension] = HoursToSeconds(sun.ra_hours - ref.ra_hours);
  d.value[kDeclination] = (sun.dec_degrees - ref.dec_degrees) * 3600.0;
  d.value[kLongitude] = DegreesToArcsec(PanelLongitude(sun) - ref.longitude_degrees);
  d.value[kDistance] = sun.distance_au - ref.distance_au;
  d.value[kDiameter] = sun.diameter_degrees * 3600.0 - ref.diameter_arcsec;
  d.value[kGstMinusGmst] = HoursToSeconds(sidereal.gst_hours - st.gmst_hours);
  d.value[kGstMinusGast] = HoursToSeconds(sidereal.gst_hours - st.gast_hours);
  d.value[kLst] = HoursToSeconds(sidereal.lst_hours - lmst);
  d.gst_shown_minus_gmst = HoursToSeconds(ShownHours(sidereal.gst_hours) - st.gmst_hours);
  return d;
}

void Tally::Add(double d) {
  if (std::fabs(d) > std::fabs(largest)) largest = d;
  sum_of_squares += d * d;
  ++count;
}

double Tally::Rms() const {
  return count == 0 ? 0.0 : std::sqrt(sum_of_squares / static_cast<double>(count));
}

Sweep RunSweep(int first_year, int last_year, const ReferenceModel& model) {
  Sweep sweep;
  sweep.first_year = first_year;
  sweep.last_year = last_year;
  sweep.whole = {first_year, last_year, {}};
  sweep.years.resize(static_cast<size_t>(last_year - first_year + 1));
  // The bands start inverted, so the first difference sets both ends and a year without any keeps
  // low above high, which the plot tests for.
  for (auto& y : sweep.years) y.fill({HUGE_VAL, -HUGE_VAL});

  double mjd0 = 0.0, first = 0.0, last = 0.0;
  eraCal2jd(first_year, 1, 1, &mjd0, &first);
  eraCal2jd(last_year, 12, 31, &mjd0, &last);
  for (double mjd = first; mjd <= last; mjd += 1.0) {
    int y = 0, m = 0, dd = 0;
    double fraction = 0.0;
    eraJd2cal(mjd0, mjd, &y, &m, &dd, &fraction);
    if (sweep.decades.empty() || y > sweep.decades.back().last_year) {
      // A decade ends with the year 9 or with the sweep: from 1902 to 2037 the first is 1902-1909
      // and the last 2030-2037.
      sweep.decades.push_back({y, std::min(last_year, y / 10 * 10 + 9), {}});
    }
    auto& year = sweep.years[static_cast<size_t>(y - first_year)];
    for (int16_t hour : {int16_t{0}, int16_t{12}}) {
      const Difference d = Compare(Wrap16(y), Wrap16(m), Wrap16(dd), hour, model);
      for (size_t q = 0; q < kQuantityCount; ++q) {
        sweep.decades.back().tally[q].Add(d.value[q]);
        sweep.whole.tally[q].Add(d.value[q]);
        year[q].low = std::min(year[q].low, d.value[q]);
        year[q].high = std::max(year[q].high, d.value[q]);
      }
      sweep.gst_shown.Add(d.gst_shown_minus_gmst);
    }
  }
  return sweep;
}

}  // namespace acc
