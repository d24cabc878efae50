#include "plain.h"

#include <unistd.h>

#include "clock.h"

namespace pc {

PlainHost::PlainHost() : stdin_(STDIN_FILENO) {}

LocalTime PlainHost::Now() { return SystemLocalTime(); }

uint64_t PlainHost::MonotonicNs() { return SystemMonotonicNs(); }

// There is no keyboard: a program that waits for a key will never get one.
bool PlainHost::WaitInput(Machine&, int timeout_ms) {
  if (timeout_ms > 0) usleep(static_cast<useconds_t>(timeout_ms) * 1000);
  return false;
}

}  // namespace pc
