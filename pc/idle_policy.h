// The machine's idle rule: when a program that polls for input, or busy-waits on the DOS
// clock, may sleep on the host instead of running, and until when.
//
// The machine tells the policy what the program sees (input arriving or taken, the tick of
// each DOS clock reading, the phase of each read of the adapter's status, port writes); at
// each poll that finds no input, and at each reading of the clock, the policy answers
// whether to sleep and until when. A sleep only makes the program seem slower: it ends by the next
// moment something the program looked at can change, or at once when input arrives.
//
// The rule is one function, IdleNext, from a small record and an event to the next record
// and what the machine does; the screen reaches it as two facts (the kept copy fits, holds
// what is shown), so that the function reads no memory. Its named states:
//
//   kRunning          something changed since the last poll, or too few quiet polls have
//                     passed to tell: the program runs on.
//   kClockLoop        a poll that found nothing new in a program that reads the DOS clock
//                     or the retrace: it sleeps to the next tick or retrace edge.
//   kSecondAtATime    a clock-like loop that changes its screen only when a second starts:
//                     it sleeps to the next second (kQuietTicks, kProbeSeconds).
//   kWaitingForKey    kQuietPolls polls in a row that saw nothing change and nothing that
//                     follows time: it sleeps until a key.
//   kClockBusyWait    kBusyClockReads readings of one tick in a row with no poll and nothing
//                     else between (a tone or a delay): it sleeps to the next tick.
#pragma once

#include <cstdint>
#include <optional>

#include "host_interface.h"
#include "text_page.h"

namespace pc {

// Polls in a row that find no input and see nothing change or look at nothing that
// follows time, before the machine takes the program to be waiting for a key alone. The
// keyboard layer's idle wait runs its hooks in turn, one slot of ten for every three polls,
// so a hook that looks at the clock shows itself within 30 polls.
inline constexpr unsigned kQuietPolls = 40;

// Ticks in a row that leave the screen and the ports as they were before a program that
// shows the clock's seconds is shown the clock a second at a time.
inline constexpr unsigned kQuietTicks = 3;

// After this many seconds such a program is also shown the tick after the second, so that
// one that has begun to change its screen between seconds, with no key to say so, gets its
// ticks back. Each look that finds nothing new doubles the seconds to the next, up to
// kProbeSecondsMost. A look costs nearly what a second's pass does (a wake-up and a pass
// that draws nothing), so a clock shown for a minute looks twice (after 16 and 48 s) and
// one that runs for hours once a minute: a thirtieth more wake-ups at first and a sixtieth
// after, where 4 doubling to 16 s spent a tenth in the first half-minute and a sixteenth
// after it.
inline constexpr unsigned kProbeSeconds = 16;
inline constexpr unsigned kProbeSecondsMost = 64;

// Readings of the DOS clock on one tick, with no poll, input, port or retrace between,
// before the program is taken to busy-wait on the clock. Reading the date and time takes
// three (date, time, the date again in case midnight fell between), and a clock's pass
// reads them once between two polls, so no pass is taken for a busy wait.
inline constexpr unsigned kBusyClockReads = 16;

// How long a busy wait may see one tick before the clock is taken to stand still: on a
// clock that runs the next tick comes within 55 ms, and on a stopped one the wait would
// last for ever. Each wait counts at least kStoodStepNs, so that a clock stopped just before a
// tick, the monotonic one too, reaches it in seconds.
inline constexpr uint64_t kStoppedClockNs = 5'000'000'000;
inline constexpr uint64_t kStoodStepNs = 1'000'000;

enum class IdleState : uint8_t {
  kRunning,
  kClockLoop,
  kSecondAtATime,
  kWaitingForKey,
  kClockBusyWait,
};

// Everything the rule keeps between events; a fresh record is a program just started.
struct IdleRecord {
  IdleState state = IdleState::kRunning;  // what the last decision took the program to do
  // Since the last poll that found no input: whether anything the program can see changed,
  // and the first moment something it looked at changes next.
  bool changed = true;
  uint64_t next_ns = Host::kNoDeadline;
  unsigned quiet_polls = 0;
  // The clock a second at a time: the next second's start, whether a port was written or
  // the retrace read since the last poll, and the quiet ticks in a row.
  uint64_t next_second_ns = Host::kNoDeadline;
  bool out = false;
  bool retrace = false;
  unsigned quiet_ticks = 0;
  bool shows_seconds = false;  // the screen has changed only when a second started
  // The tick of the last change between seconds (or of the first look), and whether the
  // screen has changed as a second started since.
  int64_t between_us = 0;
  bool second_changed = false;
  unsigned second_sleeps = 0;              // sleeps to the next second since the last look between
  unsigned probe_seconds = kProbeSeconds;  // ... and how many until the next
  int64_t seen_tick_us = INT64_MIN;
  uint64_t seen_phase = UINT64_MAX;
  // The busy wait on the clock: readings of the seen tick in a row, how long the waits on
  // it have lasted, and when the last one began and until when.
  unsigned busy_reads = 0;
  uint64_t stood_ns = 0;
  bool busy_slept = false;
  uint64_t busy_slept_at_ns = 0;
  uint64_t busy_slept_for_ns = 0;
};

// What the program was seen to do: input arrived or was taken, a port written, a read of
// the adapter's status, a reading of the DOS clock, or a poll that found no input.
enum class IdleEventKind : uint8_t { kInput, kPortWritten, kRetrace, kClock, kPoll };

// The screen at a poll, against the copy of it the rule keeps (a ShownCopy): whether the
// copy is of a page as large as the one shown now, and whether it holds what is shown
// (read only where the copy fits and no port was written since the last poll).
struct IdleScreen {
  bool fits = false;
  bool same = false;
};

struct IdleEvent {
  IdleEventKind kind = IdleEventKind::kPoll;
  int64_t tick_us = 0;          // kClock: the tick that was read, in local time
  uint64_t now_ns = 0;          // kClock: the moment it was read
  uint64_t next_ns = 0;         // kClock, kRetrace: when what was looked at changes next
  uint64_t next_second_ns = 0;  // kClock: when the next second starts
  uint64_t phase = 0;           // kRetrace: the phase of the frame it was read in
  IdleScreen screen{};          // kPoll
};

// What the machine does about an event.
struct IdleAnswer {
  // Sleep on the host's input until then (Host::kNoDeadline: until input); none: run on.
  std::optional<uint64_t> sleep_ns;
  bool keep_screen = false;  // take the rule's copy of the screen anew
};

struct IdleStep {
  IdleRecord record;
  IdleAnswer answer;
};

// The rule itself: the record after `event` and what the machine does.
IdleStep IdleNext(IdleRecord record, const IdleEvent& event);
// The same on the record in place, for the machine, which keeps one.
IdleAnswer IdleApply(IdleRecord& record, const IdleEvent& event);
// Whether a poll on `record` looks at its event's screen: when it does not, the screen
// need not be compared.
bool IdleLooksAtScreen(const IdleRecord& record);
// A busy wait has seen one tick for kStoppedClockNs: the host's clock stands still.
inline bool IdleClockStoodStill(const IdleRecord& record) {
  return record.stood_ns >= kStoppedClockNs;
}

// The rule as the machine holds it: the record, and the copy of the screen it compares.
class IdlePolicy {
 public:
  // What the program saw: input arriving or taken, a port written, a read of the adapter's
  // status in retrace phase `phase` (which ends at `next_ns` of the monotonic clock), a DOS
  // clock reading at `now_ns` on the tick that starts at local time `tick_us` (the next tick
  // starts at `next_ns`, the next second at `next_second_ns`). A clock reading answers the
  // deadline to sleep to before the clock is read again, when the program busy-waits on it.
  void InputArrived() { IdleApply(record_, {.kind = IdleEventKind::kInput}); }
  void PortWritten() { IdleApply(record_, {.kind = IdleEventKind::kPortWritten}); }
  void SawRetrace(uint64_t phase, uint64_t next_ns) {
    IdleApply(record_, {.kind = IdleEventKind::kRetrace, .next_ns = next_ns, .phase = phase});
  }
  std::optional<uint64_t> SawClock(int64_t tick_us, uint64_t now_ns, uint64_t next_ns,
                                   uint64_t next_second_ns) {
    return IdleApply(record_, {.kind = IdleEventKind::kClock,
                               .tick_us = tick_us,
                               .now_ns = now_ns,
                               .next_ns = next_ns,
                               .next_second_ns = next_second_ns})
        .sleep_ns;
  }
  bool ClockStoodStill() const { return IdleClockStoodStill(record_); }

  // A poll that found no input, with the machine's memory to look at the screen in: the
  // deadline to sleep to (Host::kNoDeadline: until input), or nothing to run on.
  std::optional<uint64_t> AtPoll(const uint8_t* memory);

  // What the last decision took the program to be doing.
  IdleState state() const { return record_.state; }

 private:
  IdleRecord record_;
  ShownCopy screen_;  // the screen as the last poll of a clock-like loop found it
};

}  // namespace pc
