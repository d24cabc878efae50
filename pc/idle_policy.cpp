#include "idle_policy.h"

#include <algorithm>

namespace pc {
namespace {

void Input(IdleRecord& r) {
  r.changed = true;
  r.shows_seconds = false;
  r.second_changed = false;
  r.quiet_ticks = 0;
  r.busy_reads = 0;
  r.second_sleeps = 0;
  r.probe_seconds = kProbeSeconds;
}

void PortWritten(IdleRecord& r) {
  r.out = true;
  r.busy_reads = 0;
}

void Retrace(IdleRecord& r, const IdleEvent& e) {
  if (e.phase != r.seen_phase) r.changed = true;
  r.seen_phase = e.phase;
  r.retrace = true;
  r.busy_reads = 0;
  r.next_ns = std::min(r.next_ns, e.next_ns);
}

// A wait on the same tick as the last one lasted from the reading that began it to this
// one, or, where the monotonic clock stands still too, as long as it was meant to. Only
// then: a wait that input cut short (keys at thousands a second during a tone) lasted only
// until the input came.
std::optional<uint64_t> Clock(IdleRecord& r, const IdleEvent& e) {
  if (e.tick_us != r.seen_tick_us) {
    r.changed = true;
    r.busy_reads = 0;
    r.stood_ns = 0;
    r.busy_slept = false;
  }
  r.seen_tick_us = e.tick_us;
  r.next_ns = std::min(r.next_ns, e.next_ns);
  r.next_second_ns = std::min(r.next_second_ns, e.next_second_ns);
  if (r.busy_reads < kBusyClockReads) ++r.busy_reads;
  if (r.busy_reads < kBusyClockReads) return std::nullopt;
  if (r.busy_slept) {
    const uint64_t lasted_ns = e.now_ns > r.busy_slept_at_ns ? e.now_ns - r.busy_slept_at_ns : 0;
    r.stood_ns += std::max(lasted_ns > 0 ? lasted_ns : r.busy_slept_for_ns, kStoodStepNs);
  }
  r.busy_slept = true;
  r.busy_slept_at_ns = e.now_ns;
  r.busy_slept_for_ns = e.next_ns > e.now_ns ? e.next_ns - e.now_ns : 0;
  r.state = IdleState::kClockBusyWait;
  return e.next_ns;
}

// The conditions under which a poll's change may be the second a clock of whole seconds
// woke to; the screen then says whether it is.
bool MaySeeSecondDrawn(const IdleRecord& r) {
  return r.shows_seconds && r.quiet_ticks == kQuietTicks && !r.retrace && !r.out &&
         r.seen_tick_us % 1'000'000 == 0;
}

// A program that polls the keyboard and reads the DOS clock, that has changed its screen
// on the tick that starts a second and on no other tick, and that the last kQuietTicks
// ticks have left as it was (screen and ports), is shown the clock a second at a time: it
// sleeps to the next second instead of the next tick, as if its pass took that long. A
// clock of whole seconds so wakes about once a second instead of eighteen times; a change on
// any other tick (looked for after kProbeSeconds, then less often), or a look at the retrace,
// brings the ticks back.
uint64_t ClockDeadline(IdleRecord& r, IdleScreen screen, bool& keep_screen) {
  r.state = IdleState::kClockLoop;
  if (r.changed || r.next_ns == Host::kNoDeadline) return r.next_ns;
  // Nothing to compare with yet, or another page size.
  const bool first = !screen.fits;
  const bool same = !r.out && screen.same;
  keep_screen = !same;
  const bool second_starts = r.seen_tick_us % 1'000'000 == 0;
  if (first || r.retrace || (!same && !second_starts)) {
    r.quiet_ticks = 0;
    r.shows_seconds = false;
    r.second_sleeps = 0;
    r.probe_seconds = kProbeSeconds;
    r.between_us = r.seen_tick_us;
    r.second_changed = false;
  } else if (!same) {
    r.second_changed = true;
  } else if (r.quiet_ticks < kQuietTicks) {
    ++r.quiet_ticks;
  }
  // Only once the ticks of a whole second, whichever tick it began on, have passed with no
  // change between seconds: a program that changes its screen on a tick after the second,
  // every second, is no clock of whole seconds. Counted from the last such change rather
  // than from a second's start, a clock drawn by a key's pass between two seconds goes over
  // a second after it, not at the start of the second after the next.
  if (r.second_changed && r.seen_tick_us - r.between_us >= 1'000'000) r.shows_seconds = true;
  r.out = false;
  if (!r.shows_seconds || r.quiet_ticks != kQuietTicks) return r.next_ns;
  // Now and then the next tick after all: a program that has gone over to showing more
  // than the seconds shows it there.
  if (++r.second_sleeps >= r.probe_seconds) {
    r.second_sleeps = 0;
    r.probe_seconds = std::min(2 * r.probe_seconds, kProbeSecondsMost);
    return r.next_ns;
  }
  r.state = IdleState::kSecondAtATime;
  return std::max(r.next_ns, r.next_second_ns);
}

// The poll after a change runs the program's loop on what changed; only the one after that
// shows the loop sees nothing new.
//
// A clock shown a second at a time that has just drawn the second it woke to needs no pass
// to show it: the pass that saw the new second changed the screen, so it read the clock
// before drawing, and the second is on the screen. It sleeps on to the next second at once,
// one pass a second instead of two.
IdleAnswer Poll(IdleRecord& r, IdleScreen screen) {
  IdleAnswer answer;
  if (r.changed && MaySeeSecondDrawn(r) && screen.fits && !screen.same) r.changed = false;
  const bool changed = r.changed;
  const uint64_t deadline_ns = ClockDeadline(r, screen, answer.keep_screen);
  r.busy_reads = 0;
  r.changed = false;
  r.next_ns = Host::kNoDeadline;
  r.next_second_ns = Host::kNoDeadline;
  r.retrace = false;
  if (changed || deadline_ns != Host::kNoDeadline) {
    r.quiet_polls = 0;
    if (changed) {
      r.state = IdleState::kRunning;
      return answer;
    }
    answer.sleep_ns = deadline_ns;
    return answer;
  }
  if (r.quiet_polls < kQuietPolls) ++r.quiet_polls;
  if (r.quiet_polls < kQuietPolls) {
    r.state = IdleState::kRunning;
    return answer;
  }
  r.state = IdleState::kWaitingForKey;
  answer.sleep_ns = Host::kNoDeadline;
  return answer;
}

}  // namespace

IdleAnswer IdleApply(IdleRecord& record, const IdleEvent& event) {
  switch (event.kind) {
    case IdleEventKind::kInput:
      Input(record);
      return {};
    case IdleEventKind::kPortWritten:
      PortWritten(record);
      return {};
    case IdleEventKind::kRetrace:
      Retrace(record, event);
      return {};
    case IdleEventKind::kClock:
      return {Clock(record, event)};
    case IdleEventKind::kPoll:
      return Poll(record, event.screen);
  }
  return {};
}

IdleStep IdleNext(IdleRecord record, const IdleEvent& event) {
  const IdleAnswer answer = IdleApply(record, event);
  return {record, answer};
}

bool IdleLooksAtScreen(const IdleRecord& record) {
  return (record.changed && MaySeeSecondDrawn(record)) ||
         (!record.changed && record.next_ns != Host::kNoDeadline);
}

std::optional<uint64_t> IdlePolicy::AtPoll(const uint8_t* memory) {
  IdleEvent event{.kind = IdleEventKind::kPoll};
  // A port written since the last poll makes the screen count as changed: its bytes need
  // no comparing then.
  if (IdleLooksAtScreen(record_)) {
    event.screen.fits = screen_.Fits(memory);
    event.screen.same = !record_.out && event.screen.fits && screen_.Same(memory);
  }
  const IdleAnswer answer = IdleApply(record_, event);
  if (answer.keep_screen) screen_.Take(memory);
  return answer.sleep_ns;
}

}  // namespace pc
