#include "plain.h"

#include <unistd.h>

#include "clock.h"
#include "screen_text.h"

namespace pc {

PlainHost::PlainHost() : stdin_(STDIN_FILENO) {}

int64_t PlainHost::LocalMicros() { return SystemLocalMicros(); }

uint64_t PlainHost::MonotonicNs() { return SystemMonotonicNs(); }

// There is no keyboard: only redirected standard input can still bring something.
bool PlainHost::WaitInput(MachinePort&, uint64_t deadline_ns) {
  const int fd = stdin_.WaitFd();
  if (fd < 0 && deadline_ns == kNoDeadline) return false;
  pollfd p{fd, POLLIN, 0};
  // What arrives is taken at once, so that the next wait does not see it again.
  if (PollFor(&p, 1, WaitUntilNs(deadline_ns, SystemMonotonicNs())) > 0) stdin_.Ready();
  return fd >= 0;
}

void PlainHost::KeySeen(MachinePort& machine, bool taken) { end_.KeySeen(machine.memory(), taken); }

}  // namespace pc
