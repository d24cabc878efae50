#include "clock.h"

#include <cerrno>
#include <ctime>

#include "host_interface.h"

namespace pc {

int64_t SystemLocalMicros() {
  // The zone's offset, summer time included, changes only on a whole second: it is looked
  // up once a second, as a program may read the clock thousands of times in one.
  static time_t offset_for = -1;
  static int64_t offset_s = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec != offset_for) {
    tm local{};
    localtime_r(&now.tv_sec, &local);
    offset_for = now.tv_sec;
    offset_s = local.tm_gmtoff;
  }
  return (int64_t{now.tv_sec} + offset_s) * 1'000'000 + now.tv_nsec / 1000;
}

uint64_t SystemMonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t WaitUntilNs(uint64_t deadline_ns, uint64_t now_ns) {
  if (deadline_ns == Host::kNoDeadline) return Host::kNoDeadline;
  // The comparison keeps the unsigned subtraction from wrapping into a huge wait.
  return deadline_ns > now_ns ? deadline_ns - now_ns : 0;
}

int PollFor(pollfd* fds, nfds_t count, uint64_t wait_ns) {
  // Fixed once, before the loop, so that repeated signals cannot lengthen the wait: each retry
  // gets only what is left.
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
