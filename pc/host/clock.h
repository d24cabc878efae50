// The host's clocks: local calendar time for DOS, a monotonic clock for timing.
#pragma once

#include <cstdint>

#include "host.h"

namespace pc {

LocalTime SystemLocalTime();
uint64_t SystemMonotonicNs();

// Calendar arithmetic on a local time counted in microseconds from 1970-01-01 00:00,
// without time zones: what a settable clock needs.
int64_t MicrosFromLocal(const LocalTime& t);
LocalTime LocalFromMicros(int64_t micros);

}  // namespace pc
