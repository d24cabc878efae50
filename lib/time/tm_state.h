// The time layer's state, shared by its files, in one record that starts as a fresh
// program finds it.
#pragma once

#include <cstdint>

namespace timelib {

inline constexpr const char* kMonthNames[12] = {"January",   "February", "March",    "April",
                                                "May",       "June",     "July",     "August",
                                                "September", "October",  "November", "December"};
inline constexpr const char* kWeekdayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                 "Thursday", "Friday", "Saturday"};
inline constexpr const char* kMeridiemWords[4] = {"Midnight", "AM", "Noon", "PM"};
inline constexpr const char* kZoneName[1] = {"EST"};  // the zone starts at 300

struct State {
  int16_t zone_minutes = 300;  // minutes west of Greenwich: five hours, "EST"
  int16_t status = 0;          // of the last conversion from a date
  int16_t hundredths = 0;      // of the last reading of the DOS clock
  // The names the formats print: the built-in English ones unless the program set others.
  const char* const* month_names = kMonthNames;
  const char* const* weekday_names = kWeekdayNames;
  const char* const* meridiem_words = kMeridiemWords;
  const char* const* zone_name = kZoneName;
};

extern State state;

}  // namespace timelib

// Puts the layer back as a fresh program finds it: the zone five hours west and the
// built-in names. A process that runs one program after another (a test binary) calls it
// between them.
void TmResetState();
