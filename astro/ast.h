// The astronomy engine: Julian dates, sidereal time and the place of the Sun, by the
// pocket-calculator methods (orbit elements of the epoch 1980 January 0.0).
//
// Every function is pure. Each formula is evaluated in double precision in a fixed order,
// and every whole part is truncated toward zero into 16 or 32 bits (base/arith.h), because
// the displayed digits depend on exactly that rounding. Dates are not validated: any 16-bit
// date and any double, finite or not, gives a defined result without hanging.
//
// Out-references are pointers; a null one is skipped.
#pragma once

#include <cstdint>

// The Sun's apparent orbit at the epoch 1980 January 0.0 (0 h on 31 December 1979).
inline constexpr double SunEpochLongitude = 278.83354;     // ecliptic longitude, degrees
inline constexpr double SunPerigeeLongitude = 282.596403;  // longitude of perigee, degrees
inline constexpr double SunEccentricity = 0.016718;
inline constexpr double SunSemiMajorAxisKm = 149598500.0;
inline constexpr double SunAngularSize0 = 0.533128;  // diameter at one semi-major axis, degrees
inline constexpr double SunMeanMotion = 0.985647332099084;  // degrees a day: 360 / 365.2422
inline constexpr double EclipticObliquity = 23.441884;      // degrees

// Julian date of a civil date (astronomical years: year 0 exists) at `hours` after its start.
// The Gregorian calendar applies from 15 October 1582. Hours are not reduced: 30 hours is
// 6 hours of the next day.
double AstCalToJd(int16_t month, int16_t day, int16_t year, double hours);

// Civil date and time of a Julian date. Every part is truncated, so an instant a hair before
// a whole second gives the second before it.
void AstJdToCal(double jd, int16_t* month, int16_t* day, int16_t* year, int16_t* hour,
                int16_t* minute, int16_t* second);

// Days from date 1 to date 2, both at 0 h (negative when date 2 is earlier).
double AstDayDiff(int16_t month1, int16_t day1, int16_t year1, int16_t month2, int16_t day2,
                  int16_t year2);

// Decimal hours; each part keeps its sign and nothing is reduced: (-3, 30, 0) is -2.5.
double AstHmsToHours(int16_t hour, int16_t minute, int16_t second);

// Sexagesimal parts of hours or degrees. The units are not reduced and the hundredths are
// truncated without carry, so 23.9999999 gives 23, 59, 59, 99.
void AstHoursToHms(double value, int16_t* units, int16_t* minutes, int16_t* seconds,
                   int16_t* hundredths);

// Local sidereal time in hours, in [0, 24), for a longitude in degrees positive west.
double AstGstToLst(double longitude, double gst);

// Greenwich sidereal time in hours, in [0, 24), for a date and universal time. The hour may lie
// outside 0 to 23 (28 is 4 h on the next day).
double AstUtToGst(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
                  int16_t second);

// The Sun for a date and universal time: right ascension in hours, declination in degrees,
// apparent diameter in degrees, distance in kilometres.
void AstSunPos(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
               int16_t second, double* ra, double* dec, double* size, double* dist);

// Eccentric anomaly in degrees for a mean anomaly in degrees (Newton's method on Kepler's
// equation). Gives NaN where a Newton step would divide by zero; stops after
// AstKeplerPassLimit passes if it has not converged by then.
double AstKepler(double eccentricity, double mean_anomaly);
inline constexpr int AstKeplerPassLimit = 1000;

// Right ascension (hours) and declination (degrees) of an ecliptic longitude and latitude in
// degrees, with the fixed obliquity.
void AstEclToEqu(double longitude, double latitude, double* ra, double* dec);
