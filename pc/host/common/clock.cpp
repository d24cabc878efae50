#include "clock.h"

#include <cerrno>
#include <ctime>

#include "host_interface.h"

namespace pc {

namespace {

constexpr int64_t kOffsetHoldsS = 60;

}  // namespace

// localtime_r reads the zone once per process; tzset() reads it again where it changed (a
// new TZ, or a /etc/localtime pointed at another zone: the C library compares the file's
// identity and time stamp, so an unchanged zone costs one stat).
int64_t SystemZoneOffsetAt(int64_t utc_s) {
  tzset();
  const auto t = static_cast<time_t>(utc_s);
  tm local{};
  return localtime_r(&t, &local) != nullptr ? int64_t{local.tm_gmtoff} : 0;
}

int64_t ZoneOffset::At(int64_t utc_s) {
  if (utc_s < from_s_ || utc_s >= to_s_) {
    offset_s_ = offset_at_(utc_s);
    from_s_ = utc_s;
    to_s_ = utc_s + (offset_at_(utc_s + kOffsetHoldsS) == offset_s_ ? kOffsetHoldsS : 1);
  }
  return offset_s_;
}

// A program may read the clock thousands of times a second, and a clock reads it every
// second: the zone's offset, summer time and a change of the system's zone included, is
// looked up about once a minute.
int64_t SystemLocalMicros() {
  static ZoneOffset zone(SystemZoneOffsetAt);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return (int64_t{now.tv_sec} + zone.At(now.tv_sec)) * 1'000'000 + now.tv_nsec / 1000;
}

uint64_t SystemMonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t WaitUntilNs(uint64_t deadline_ns, uint64_t now_ns) {
  if (deadline_ns == Host::kNoDeadline) return Host::kNoDeadline;
  return deadline_ns > now_ns ? deadline_ns - now_ns : 0;
}

int PollFor(pollfd* fds, nfds_t count, uint64_t wait_ns) {
  const uint64_t deadline_ns =
      wait_ns == Host::kNoDeadline ? Host::kNoDeadline : SystemMonotonicNs() + wait_ns;
  for (;;) {
    timespec wait{};
    timespec* timeout = nullptr;
    if (deadline_ns != Host::kNoDeadline) {
      const uint64_t left = WaitUntilNs(deadline_ns, SystemMonotonicNs());
      wait.tv_sec = static_cast<time_t>(left / 1'000'000'000);
      wait.tv_nsec = static_cast<long>(left % 1'000'000'000);
      timeout = &wait;
    }
    const int n = ppoll(fds, count, timeout, nullptr);
    if (n >= 0 || errno != EINTR) return n;
  }
}

}  // namespace pc
