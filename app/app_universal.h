// The universal date and time of a local instant, for the universal time panel.
#pragma once

#include <cstdint>

struct CivilTime {
  int16_t month, day, year, hour, minute, second;
  bool operator==(const CivilTime&) const = default;
};

// The local date and time, read as the local panel reads them (fields out of range carried
// into the next unit, a year outside the clock's span taken as 1970, a short year in full),
// moved on by offset_hours. The Julian date of the sum cannot carry it: near 2.45 million
// days a double resolves about 40 microseconds, so the sum of a whole-minute instant often
// lies a hair short of that minute and splitting it would give the minute before. The time
// of day is therefore added in seconds, where the sum is exact to far below a second for any
// offset of the accepted range, and only whole days go through the Julian date (split at
// noon, away from both ends of the day). The second is the local second, as the panel shows
// it. A sum that is not finite falls back to the split of the Julian date.
CivilTime UniversalSplit(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
                         int16_t second, double offset_hours);
