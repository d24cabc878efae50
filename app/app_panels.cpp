// The four panels: local and universal time, sidereal time, the Sun.
#include <cmath>

#include "app.h"
#include "app_universal.h"
#include "arith.h"
#include "ast.h"
#include "flt_fmt.h"
#include "tm.h"
#include "tm_format.h"
#include "win.h"

namespace {

char TimeTextBuffer[80];
constexpr char kTimeFormat[] = "%02t:%02i:%02s \n\r   %m % 2d, %c ";

constexpr double kKmPerAu = 149598500.0;
constexpr int16_t kUpArrow = 24;
constexpr int16_t kDownArrow = 25;
constexpr int16_t kDegreeSign = 248;

// The Sun panel's previous distance (km) and declination (degrees); 0.0 is none yet.
double PrevSunDistance = 0.0;
double PrevSunDeclination = 0.0;

double IntoDay(double hours) {
  while (hours < 0) hours += 24.0;
  while (hours >= 24.0) hours -= 24.0;
  return hours;
}

void PrintHms(int16_t row, int16_t slot, double hours) {
  int16_t h = 0, m = 0, s = 0;
  AstHoursToHms(hours, &h, &m, &s, nullptr);
  WinPrintAt(row, 10, slot, "%02d:%02d:%02d", h, m, s);
}

void PrintTimeText(EpochSeconds t, double jd) {
  TmFormatN(TimeTextBuffer, sizeof TimeTextBuffer, kTimeFormat, t);
  // The line feed and carriage return in the text bring the date to column 3 of row 2.
  WinPrintAt(1, 3, kSlotPanel, "%s", static_cast<const char*>(TimeTextBuffer));
  WinPrintAt(4, 9, kSlotPanel, "%f", jd);
}

}  // namespace

void LocalTimePanel(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
                    int16_t second) {
  WinSelect(LocalTimeWindow);
  StrFmtFlts();
  const double jd = AstCalToJd(month, day, year, AstHmsToHours(hour, minute, second));
  PrintTimeText(TmMake(year, month, day, hour, minute, second), jd);
}

void UniversalTimePanel(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
                        int16_t second) {
  WinSelect(UniversalTimeWindow);
  StrFmtFlts();
  // The Julian date shown is the plain sum; the time and date come from the guarded split,
  // which a Julian date's resolution cannot spoil. The date library then reads the universal
  // fields as it reads the local ones: a universal year outside its span shows as 1970.
  const double jd =
      GmtOffsetHours / 24.0 + AstCalToJd(month, day, year, AstHmsToHours(hour, minute, second));
  const CivilTime u = UniversalSplit(month, day, year, hour, minute, second, GmtOffsetHours);
  PrintTimeText(TmMake(u.year, u.month, u.day, u.hour, u.minute, u.second), jd);
}

void SiderealPanel(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
                   int16_t second) {
  WinSelect(SiderealWindow);
  // Only the whole universal hour reaches this panel, and the date is not moved: sidereal
  // time takes an hour outside the day.
  const int16_t h = ToInt16(hour + GmtOffsetHours);
  const double ut = IntoDay(AstHmsToHours(h, minute, second));
  const double gst = AstUtToGst(month, day, year, h, minute, second);
  PrintHms(1, kSlotPanel, gst);
  PrintHms(2, kSlotUnlabelled, IntoDay(gst - ut));
  PrintHms(4, kSlotPanel, IntoDay(AstGstToLst(SiteLongitude, gst)));
}

void SunPanel(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
              int16_t second) {
  StrFmtFlts();
  WinSelect(SunWindow);
  // The Sun's place is taken from the plain split of the universal Julian date: its last
  // digits are those of that instant.
  const double jd =
      GmtOffsetHours / 24.0 + AstCalToJd(month, day, year, AstHmsToHours(hour, minute, second));
  int16_t um = 0, ud = 0, uy = 0, uh = 0, umin = 0, us = 0;
  AstJdToCal(jd, &um, &ud, &uy, &uh, &umin, &us);
  double ra = 0, dec = 0, size = 0, dist = 0;
  AstSunPos(um, ud, uy, uh, umin, us, &ra, &dec, &size, &dist);

  if (PrevSunDistance != 0.0) {
    // Farther away: the distance goes up and the apparent size down.
    if (dist > PrevSunDistance) {
      WinPrintAt(4, 6, kSlotArrow, "%c", kUpArrow);
      WinPrintAt(3, 6, kSlotArrow, "%c", kDownArrow);
    } else if (dist < PrevSunDistance) {
      WinPrintAt(4, 6, kSlotArrow, "%c", kDownArrow);
      WinPrintAt(3, 6, kSlotArrow, "%c", kUpArrow);
    }
  }
  PrevSunDistance = dist;
  WinPrintAt(4, 9, kSlotPanel, "%.11f", dist / kKmPerAu);

  int16_t units = 0, minutes = 0, seconds = 0, hundredths = 0;
  AstHoursToHms(ra, &units, &minutes, &seconds, &hundredths);
  WinPrintAt(1, 9, kSlotPanel, "%02d  %02d' %02d.%02d\"", units, minutes, seconds, hundredths);

  if (PrevSunDeclination != 0.0) {
    if (dec > PrevSunDeclination) {
      WinPrintAt(2, 6, kSlotArrow, "%c", kUpArrow);
    } else if (dec < PrevSunDeclination) {
      WinPrintAt(2, 6, kSlotArrow, "%c", kDownArrow);
    }
  }
  PrevSunDeclination = dec;
  WinPrintAt(2, 8, kSlotPanel, "%c", dec < 0 ? '-' : '+');
  AstHoursToHms(std::fabs(dec), &units, &minutes, &seconds, &hundredths);
  WinPrintAt(2, 9, kSlotPanel, "%02d%c %02d' %02d.%02d\"", units, kDegreeSign, minutes, seconds,
             hundredths);

  // The whole degrees (0 for the Sun) are not shown.
  AstHoursToHms(size, &units, &minutes, &seconds, &hundredths);
  WinPrintAt(3, 12, kSlotPanel, " %02d' %02d.%02d\"", minutes, seconds, hundredths);
}

void ShowPanels(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
                int16_t second) {
  LocalTimePanel(month, day, year, hour, minute, second);
  UniversalTimePanel(month, day, year, hour, minute, second);
  SiderealPanel(month, day, year, hour, minute, second);
  SunPanel(month, day, year, hour, minute, second);
}
