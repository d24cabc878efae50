// The values the Sun and sidereal panels format, computed by the engine's own functions in the
// panels' own order (app/app_panels.cpp), before the display truncates them.
#pragma once

#include <cstdint>

namespace acc {

struct PanelSun {
  double ra_hours;
  double dec_degrees;
  double diameter_degrees;
  double distance_au;  // kilometres over the panel's astronomical unit of 149,598,500 km
};

struct PanelSidereal {
  double gst_hours;
  double lst_hours;
};

// The local date and time with the program's GMT offset and site longitude (degrees, positive
// west), as the panels receive them.
PanelSun SunPanelValues(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
                        int16_t second, double gmt_offset_hours);
PanelSidereal SiderealPanelValues(int16_t month, int16_t day, int16_t year, int16_t hour,
                                  int16_t minute, int16_t second, double gmt_offset_hours,
                                  double longitude_west);

// The panel's ecliptic longitude (degrees, 0 to 360), recovered from its right ascension and
// declination with its fixed obliquity: its latitude is 0, so nothing is lost.
double PanelLongitude(const PanelSun& sun);

}  // namespace acc
