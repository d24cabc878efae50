// The universal date and time of a local instant, for the universal time panel.
#pragma once

#include <cstdint>

struct CivilTime {
  int16_t month, day, year, hour, minute, second;
  bool operator==(const CivilTime&) const = default;
};

// The local date and time moved on by offset_hours, the date rolled over through the Julian
// date as the astronomy reads the fields: month 0, day 0 or the year 90 are what the Julian
// date makes of them, not what the local panel's date library does, and a year outside the
// library's span stays that year. The Julian date of the sum cannot carry the time of day:
// near 2.45 million days a double resolves about 40 microseconds, so the sum of a
// whole-minute instant often lies a hair short of that minute and splitting it would give
// the minute before. The time of day is therefore added in seconds, where the sum is exact to
// far below a second for any offset of the accepted range, and only whole days go through the
// Julian date (split at noon, away from both ends of the day). The second is the local
// second, as the panel shows it; one outside 0 to 59 borrows from or carries into the minute
// once, as on the local panel (20:00:-5 is 19:59:55). A sum that is not finite falls back
// to the split of the Julian date.
CivilTime UniversalSplit(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
                         int16_t second, double offset_hours);
