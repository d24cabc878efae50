// The reference the panels are measured against: the IAU's standard models as ERFA implements
// them (precession-nutation IAU 2006/2000A, the Earth's ephemeris of its epv00 model).
#pragma once

namespace acc {

// How the reference is computed. Every switch turned off gives a deliberately wrong reference;
// the tests use them to show that the comparison notices each mistake by the amount it should.
struct ReferenceModel {
  bool terrestrial_time = true;  // off: TT taken as UT, as if TT - UT were 0
  bool aberration = true;        // off: the Sun's place without the annual aberration
};

// An instant on the two time scales the models need, each a two-part Julian date as ERFA takes
// it (the sum is the date; the split keeps the fraction of the day exact).
struct TimeScales {
  double ut1_whole, ut1_part;
  double tt_whole, tt_part;
};

// TT - UT1 in seconds for a Julian date, interpolated linearly in published values of Delta T;
// held at the table's ends outside it.
double DeltaTSeconds(double jd);

// The instant `hours` after 0 h UT of a Gregorian date. The reference takes that UT as UT1
// (UTC, as a clock keeps it, is within 0.9 s of UT1) and adds Delta T for TT.
TimeScales AtUniversalTime(int year, int month, int day, double hours, const ReferenceModel& model);

struct SunPlace {
  double ra_hours;  // apparent, geocentric, true equator and equinox of date
  double dec_degrees;
  double longitude_degrees;  // apparent ecliptic longitude of date
  double distance_au;        // geometric Earth-Sun distance, IAU astronomical units
  double diameter_arcsec;    // from the distance and kNominalSolarRadiusKm
};

// The IAU 2015 nominal solar radius.
inline constexpr double kNominalSolarRadiusKm = 695700.0;

SunPlace ApparentSun(const TimeScales& t, const ReferenceModel& model);

struct SiderealTimes {
  double gmst_hours;  // Greenwich mean sidereal time, IAU 2006
  double gast_hours;  // Greenwich apparent sidereal time, IAU 2006/2000A
};

SiderealTimes GreenwichSidereal(const TimeScales& t);

}  // namespace acc
