#include "idle_policy.h"

#include <algorithm>
#include <cstring>

#include "bios_data.h"
#include "bus.h"
#include "memory_map.h"
#include "text_page.h"

namespace pc {
namespace {

// What a program shows: the video part of the BIOS data area, and the text page it names.
constexpr uint32_t kVideoDataAt = (uint32_t{map::kBiosDataSeg} << 4) + bda::kVideoMode;
constexpr uint32_t kVideoDataSize = bda::kRows + 1 - bda::kVideoMode;

}  // namespace

// A wait on the same tick as the last one lasted from the reading that began it to this
// one, or, where the monotonic clock stands still too, as long as it was meant to. Only
// then: a wait that input cut short (keys at thousands a second during a tone) lasted only
// until the input came.
std::optional<uint64_t> IdlePolicy::SawClock(int64_t tick_us, uint64_t now_ns, uint64_t next_ns,
                                             uint64_t next_second_ns) {
  if (tick_us != seen_tick_us_) {
    changed_ = true;
    busy_reads_ = 0;
    stood_ns_ = 0;
    busy_slept_ = false;
  }
  seen_tick_us_ = tick_us;
  next_ns_ = std::min(next_ns_, next_ns);
  next_second_ns_ = std::min(next_second_ns_, next_second_ns);
  if (busy_reads_ < kBusyClockReads) ++busy_reads_;
  if (busy_reads_ < kBusyClockReads) return std::nullopt;
  if (busy_slept_) {
    const uint64_t lasted_ns = now_ns > busy_slept_at_ns_ ? now_ns - busy_slept_at_ns_ : 0;
    stood_ns_ += std::max(lasted_ns > 0 ? lasted_ns : busy_slept_for_ns_, kStoodStepNs);
  }
  busy_slept_ = true;
  busy_slept_at_ns_ = now_ns;
  busy_slept_for_ns_ = next_ns > now_ns ? next_ns - now_ns : 0;
  state_ = IdleState::kClockBusyWait;
  return next_ns;
}

void IdlePolicy::SawRetrace(uint64_t phase, uint64_t next_ns) {
  if (phase != seen_phase_) changed_ = true;
  seen_phase_ = phase;
  retrace_ = true;
  busy_reads_ = 0;
  next_ns_ = std::min(next_ns_, next_ns);
}

// The poll after a change runs the program's loop on what changed; only the one after that
// shows the loop sees nothing new.
//
// A clock shown a second at a time that has just drawn the second it woke to needs no pass
// to show it: the pass that saw the new second changed the screen, so it read the clock
// before drawing, and the second is on the screen. It sleeps on to the next second at once,
// one pass a second instead of two.
std::optional<uint64_t> IdlePolicy::AtPoll(const uint8_t* memory) {
  if (changed_ && SecondDrawn(memory)) changed_ = false;
  const bool changed = changed_;
  const uint64_t deadline_ns = ClockDeadline(memory);
  busy_reads_ = 0;
  changed_ = false;
  next_ns_ = Host::kNoDeadline;
  next_second_ns_ = Host::kNoDeadline;
  retrace_ = false;
  if (changed || deadline_ns != Host::kNoDeadline) {
    quiet_polls_ = 0;
    if (changed) {
      state_ = IdleState::kRunning;
      return std::nullopt;
    }
    return deadline_ns;
  }
  if (quiet_polls_ < kQuietPolls) ++quiet_polls_;
  if (quiet_polls_ < kQuietPolls) {
    state_ = IdleState::kRunning;
    return std::nullopt;
  }
  state_ = IdleState::kWaitingForKey;
  return Host::kNoDeadline;
}

bool IdlePolicy::SecondDrawn(const uint8_t* memory) const {
  if (!shows_seconds_ || quiet_ticks_ != kQuietTicks || retrace_ || out_ || screen_.empty() ||
      seen_tick_us_ % 1'000'000 != 0) {
    return false;
  }
  const MemoryRange page = ShownPage(memory).Bytes();
  return screen_.size() == kVideoDataSize + page.size &&
         (std::memcmp(screen_.data(), memory + kVideoDataAt, kVideoDataSize) != 0 ||
          std::memcmp(screen_.data() + kVideoDataSize, memory + page.at, page.size) != 0);
}

// A program that polls the keyboard and reads the DOS clock, that has changed its screen
// on the tick that starts a second and on no other tick, and that the last kQuietTicks
// ticks have left as it was (screen and ports), is shown the clock a second at a time: it
// sleeps to the next second instead of the next tick, as if its pass took that long. A
// clock of whole seconds so wakes about once a second instead of eighteen times; a change on
// any other tick (looked for after kProbeSeconds, then less often), or a look at the retrace,
// brings the ticks back.
uint64_t IdlePolicy::ClockDeadline(const uint8_t* memory) {
  state_ = IdleState::kClockLoop;
  if (changed_ || next_ns_ == Host::kNoDeadline) return next_ns_;
  const uint8_t* data = memory + kVideoDataAt;
  const MemoryRange page = ShownPage(memory).Bytes();
  // Nothing to compare with yet, or another page size: the buffer holds only what is shown.
  const bool first = screen_.size() != kVideoDataSize + page.size;
  if (first) screen_.resize(kVideoDataSize + page.size);
  const bool same = !out_ && !first && std::memcmp(screen_.data(), data, kVideoDataSize) == 0 &&
                    std::memcmp(screen_.data() + kVideoDataSize, memory + page.at, page.size) == 0;
  if (!same) {
    std::memcpy(screen_.data(), data, kVideoDataSize);
    std::memcpy(screen_.data() + kVideoDataSize, memory + page.at, page.size);
  }
  const bool second_starts = seen_tick_us_ % 1'000'000 == 0;
  if (first || retrace_ || (!same && !second_starts)) {
    quiet_ticks_ = 0;
    shows_seconds_ = false;
    second_sleeps_ = 0;
    probe_seconds_ = kProbeSeconds;
    between_us_ = seen_tick_us_;
    second_changed_ = false;
  } else if (!same) {
    second_changed_ = true;
  } else if (quiet_ticks_ < kQuietTicks) {
    ++quiet_ticks_;
  }
  // Only once the ticks of a whole second, whichever tick it began on, have passed with no
  // change between seconds: a program that changes its screen on a tick after the second,
  // every second, is no clock of whole seconds. Counted from the last such change rather
  // than from a second's start, a clock drawn by a key's pass between two seconds goes over
  // a second after it, not at the start of the second after the next.
  if (second_changed_ && seen_tick_us_ - between_us_ >= 1'000'000) shows_seconds_ = true;
  out_ = false;
  if (!shows_seconds_ || quiet_ticks_ != kQuietTicks) return next_ns_;
  // Now and then the next tick after all: a program that has gone over to showing more
  // than the seconds shows it there.
  if (++second_sleeps_ >= probe_seconds_) {
    second_sleeps_ = 0;
    probe_seconds_ = std::min(2 * probe_seconds_, kProbeSecondsMost);
    return next_ns_;
  }
  state_ = IdleState::kSecondAtATime;
  return std::max(next_ns_, next_second_ns_);
}

}  // namespace pc
