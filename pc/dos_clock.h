// The DOS date and time. DOS keeps the time of day as the count of timer ticks since
// midnight: channel 0 of the interval timer divides its 1193182 Hz clock by 65536, so the
// time a program reads moves on about 18.2 times a second, in steps of about 5.5 hundredths.
// Here the ticks are locked to the host's local clock so that one falls on every whole
// second: the seconds a program reads change when the host's do.
#pragma once

#include <cstdint>

namespace pc {

// A local calendar date and time of day, as DOS reports it.
struct LocalTime {
  int16_t year = 1980;
  uint8_t month = 1, day = 1;
  uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
  uint8_t weekday = 2;  // 0 = Sunday
};

// The timer's input clock and the count channel 0 runs down from for each tick.
inline constexpr int64_t kPitClockHz = 1193182;
inline constexpr int64_t kTickCount = 65536;

// Calendar arithmetic on a local time counted in microseconds from 1970-01-01 00:00,
// without time zones: what the DOS clock and a settable clock need.
int64_t MicrosFromLocal(const LocalTime& t);
LocalTime LocalFromMicros(int64_t micros);

// The start of the tick that local time `micros` falls in, and the start of the next one.
int64_t TickStartMicros(int64_t micros);
int64_t NextTickMicros(int64_t micros);

}  // namespace pc
