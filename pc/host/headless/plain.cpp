#include "plain.h"

#include <unistd.h>

#include "clock.h"
#include "screen_text.h"

namespace pc {

PlainHost::PlainHost() : stdin_(STDIN_FILENO) { key_screen_.cells.fill(0x0720); }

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

// A byte is a key the program waited for from the moment it first sees it: asked about
// it, or read it without asking. The program's exit reads on past that moment (its flush
// takes the key an error screen only looked at), so the screen is kept then, not later.
void PlainHost::NoticeKey() {
  if (noticed_ || memory_ == nullptr) return;
  noticed_ = true;
  ReadScreen(memory_, key_screen_);
}

bool PlainHost::StdinReady() {
  const bool ready = stdin_.Ready();
  if (ready) NoticeKey();
  return ready;
}

int PlainHost::StdinRead() {
  const int byte = stdin_.Read();
  if (byte >= 0) NoticeKey();
  noticed_ = false;
  return byte;
}

const ScreenState& PlainHost::ScreenToPrint(const uint8_t* memory) {
  ReadScreen(memory, final_screen_);
  return ScreenTextEmpty(final_screen_) ? key_screen_ : final_screen_;
}

}  // namespace pc
