// The host's clocks: local calendar time for DOS, a monotonic clock for timing.
#pragma once

#include <poll.h>

#include <cstdint>

#include "dos_clock.h"

namespace pc {

// The system's local time in microseconds from 1970-01-01 00:00 of local time.
int64_t SystemLocalMicros();
uint64_t SystemMonotonicNs();

// poll() for `wait_ns` (Host::kNoDeadline: for ever), to the nanosecond, going on after a
// signal. Returns the count of ready descriptors, 0 when the time is up, -1 on an error
// other than a signal.
int PollFor(pollfd* fds, nfds_t count, uint64_t wait_ns);
// The wait from `now_ns` to `deadline_ns` for PollFor: none once it has passed, for ever
// without a deadline.
uint64_t WaitUntilNs(uint64_t deadline_ns, uint64_t now_ns);

}  // namespace pc
