// The host's clocks: local calendar time for DOS, a monotonic clock for timing.
#pragma once

#include <poll.h>

#include <cstdint>

#include "dos_clock.h"

namespace pc {

// The system's local time in microseconds from 1970-01-01 00:00 of local time.
int64_t SystemLocalMicros();
uint64_t SystemMonotonicNs();

// poll() until `deadline_ns` of the monotonic clock (Host::kNoDeadline: for ever), to the
// nanosecond, going on after a signal. Returns the count of ready descriptors, 0 at the
// deadline, -1 on an error other than a signal.
int PollUntil(pollfd* fds, nfds_t count, uint64_t deadline_ns);

}  // namespace pc
