// The host's clocks: local calendar time for DOS, a monotonic clock for timing.
#pragma once

#include <poll.h>

#include <cstdint>

#include "dos_clock.h"

namespace pc {

// The system's local time in microseconds from 1970-01-01 00:00 of local time.
int64_t SystemLocalMicros();

// The zone's offset from universal time, looked up seldom: it changes on a whole second,
// where the zone changes it, and no zone changes it twice within a minute, so an offset that
// is the same a minute later holds for the whole minute. `offset_at` gives the offset in
// seconds at a second of universal time; it is asked twice a minute while the offset stays,
// and every second in the minute before a change.
class ZoneOffset {
 public:
  using Lookup = int64_t (*)(int64_t utc_s);
  explicit ZoneOffset(Lookup offset_at) : offset_at_(offset_at) {}
  int64_t At(int64_t utc_s);

 private:
  Lookup offset_at_;
  int64_t from_s_ = 1, to_s_ = 0;  // the seconds [from, to) the offset holds for
  int64_t offset_s_ = 0;
};

// The system zone's offset from universal time at a second of universal time, the zone read
// afresh: a zone changed while the program runs is followed from its next look-up on.
int64_t SystemZoneOffsetAt(int64_t utc_s);

uint64_t SystemMonotonicNs();

// poll() for `wait_ns` (Host::kNoDeadline: for ever), to the nanosecond, going on after a
// signal. Returns the count of ready descriptors, 0 when the time is up, -1 on an error
// other than a signal.
int PollFor(pollfd* fds, nfds_t count, uint64_t wait_ns);
// The wait from `now_ns` to `deadline_ns` for PollFor: none once it has passed, for ever
// without a deadline.
uint64_t WaitUntilNs(uint64_t deadline_ns, uint64_t now_ns);

}  // namespace pc
