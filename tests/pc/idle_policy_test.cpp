// The idle rule on its own: what a program is seen to do, and the state and the sleep the
// policy answers with, without a machine or a host.
#include "idle_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "bus.h"

namespace {

constexpr uint64_t kTickNs = 54'925'439;
constexpr uint32_t kColourText = 0xB8000;

struct IdlePolicyTest : ::testing::Test {
  std::vector<uint8_t> memory = std::vector<uint8_t>(bus::kMemoryBytes);
  pc::IdlePolicy policy;
  uint64_t now_ns = 1'000'000'000;
  int64_t tick_us = 0;  // ticks numbered from 0, 19 to the second
  int tick = 0;

  // Mode 3, a page of 80 x 25 cells at the start of colour video memory.
  IdlePolicyTest() {
    memory[0x449] = 3;
    memory[0x44C] = 0xA0;
    memory[0x44D] = 0x0F;
  }

  // The clock read on tick `tick`; the second starts with tick 0, 19, 38 ...
  std::optional<uint64_t> ReadClock() {
    tick_us = int64_t{tick / 19} * 1'000'000 + tick % 19 * 52'000 + (tick % 19 != 0 ? 1 : 0);
    return policy.SawClock(tick_us, now_ns, now_ns + kTickNs,
                           now_ns + static_cast<uint64_t>(19 - tick % 19) * kTickNs);
  }
  // A clock's loop: reads the clock, changes its screen as each second starts (and, with
  // `between`, on that tick of each second too), polls. Runs until `sleeps` sleeps, each to
  // where the policy says, and gives the state of each.
  std::vector<pc::IdleState> RunClock(size_t sleeps, int between = -1) {
    std::vector<pc::IdleState> states;
    bool drawn = false;  // this tick's screen
    while (states.size() < sleeps) {
      ReadClock();
      if (!drawn && (tick % 19 == 0 || tick % 19 == between)) ++memory[kColourText];
      drawn = true;
      const std::optional<uint64_t> sleep = policy.AtPoll(memory.data());
      if (!sleep) continue;
      states.push_back(policy.state());
      tick = policy.state() == pc::IdleState::kSecondAtATime ? tick + 19 - tick % 19 : tick + 1;
      now_ns = *sleep;
      drawn = false;
    }
    return states;
  }
};

TEST_F(IdlePolicyTest, PollsThatSeeNothingWaitForAKeyAfterTheQuietPolls) {
  for (unsigned poll = 1; poll < pc::kQuietPolls + 1; ++poll) {
    EXPECT_EQ(policy.AtPoll(memory.data()), std::nullopt) << "poll " << poll;
    EXPECT_EQ(policy.state(), pc::IdleState::kRunning);
  }
  EXPECT_EQ(policy.AtPoll(memory.data()), pc::Host::kNoDeadline);
  EXPECT_EQ(policy.state(), pc::IdleState::kWaitingForKey);
  // A key starts the count again.
  policy.InputArrived();
  EXPECT_EQ(policy.AtPoll(memory.data()), std::nullopt);
  EXPECT_EQ(policy.state(), pc::IdleState::kRunning);
}

// A loop that reads the clock sleeps to the next tick once a pass has seen nothing new, and
// one that reads the retrace to the next edge.
TEST_F(IdlePolicyTest, ClockLikeLoopSleepsToWhatItLookedAtNext) {
  ReadClock();
  EXPECT_EQ(policy.AtPoll(memory.data()), std::nullopt) << "the new tick runs";
  ReadClock();
  EXPECT_EQ(policy.AtPoll(memory.data()), now_ns + kTickNs);
  EXPECT_EQ(policy.state(), pc::IdleState::kClockLoop);

  policy.SawRetrace(1, now_ns + 2'000'000);
  EXPECT_EQ(policy.AtPoll(memory.data()), std::nullopt) << "a new phase runs";
  policy.SawRetrace(1, now_ns + 2'000'000);
  EXPECT_EQ(policy.AtPoll(memory.data()), now_ns + 2'000'000);
  EXPECT_EQ(policy.state(), pc::IdleState::kClockLoop);
}

// A clock that changes its screen only as a second starts goes over to a second at a time,
// looks at the tick after the second after kProbeSeconds, then twice as long each time up to
// kProbeSecondsMost; a key takes it back to ticks, and so does a change on the tick after the
// second, until a whole second passes without one.
TEST_F(IdlePolicyTest, ClockOfWholeSecondsGoesOverToASecondAtATime) {
  using enum pc::IdleState;
  const std::vector<pc::IdleState> first_second = RunClock(19);
  EXPECT_EQ(first_second, std::vector<pc::IdleState>(19, kClockLoop));
  // From the next second on, one sleep a second, and the looks at the tick after.
  static_assert(pc::kProbeSeconds == 16 && pc::kProbeSecondsMost == 64);
  const std::vector<pc::IdleState> sleeps = RunClock(16 + 32 + 64 + 64);
  std::vector<size_t> looks;
  for (size_t i = 0; i < sleeps.size(); ++i) {
    if (sleeps[i] != kSecondAtATime) looks.push_back(i);
  }
  EXPECT_EQ(looks, (std::vector<size_t>{15, 47, 111, 175}));

  policy.InputArrived();
  EXPECT_EQ(RunClock(1), std::vector{kClockLoop}) << "a key";
  const std::vector<pc::IdleState> again = RunClock(2 * 19 + pc::kProbeSeconds);
  const auto first = std::find(again.begin(), again.end(), kSecondAtATime);
  ASSERT_LE(first + pc::kProbeSeconds, again.end());
  std::vector<pc::IdleState> first_look(pc::kProbeSeconds, kSecondAtATime);
  first_look.back() = kClockLoop;
  EXPECT_EQ(std::vector(first, first + pc::kProbeSeconds), first_look)
      << "after a key, the first look comes after kProbeSeconds again";

  const std::vector<pc::IdleState> changing = RunClock(2 * pc::kProbeSeconds + 19, 1);
  EXPECT_EQ(std::vector(changing.end() - 19, changing.end()), std::vector(19, kClockLoop))
      << "a change on the tick after the second brings the ticks back for good";
}

// A key that draws the clock between two seconds: with nothing changed between seconds for
// a whole second after it, the clock goes over to a second at a time then, not at the start
// of the second after the next; a change on any tick between, before or after the key's
// tick in the second, keeps it on ticks.
TEST_F(IdlePolicyTest, ClockDrawnByAKeyGoesOverAWholeSecondAfterIt) {
  using enum pc::IdleState;
  for (const int between : {-1, 3, 12, 18}) {
    policy = pc::IdlePolicy{};
    tick = 7;
    policy.InputArrived();
    ++memory[kColourText + 2];  // the key's pass
    const std::vector<pc::IdleState> states = RunClock(3 * 19, between);
    const auto first = std::find(states.begin(), states.end(), kSecondAtATime);
    if (between < 0) {
      EXPECT_EQ(first - states.begin(), 19) << "ticks 7 to 25, then a second at a time";
    } else {
      EXPECT_EQ(first, states.end()) << "a change on tick " << between;
    }
  }
}

// A tone's or a delay's wait: readings of one tick in a row with nothing between sleep to the
// next tick; a poll, a key, a port or a look at the retrace between starts the count again.
TEST_F(IdlePolicyTest, ReadingsOfOneTickInARowSleepToTheNextTick) {
  struct Case {
    const char* what;
    void (*between)(IdlePolicyTest&);
  };
  const Case kCases[] = {
      {"nothing", [](IdlePolicyTest&) {}},
      {"a poll", [](IdlePolicyTest& t) { t.policy.AtPoll(t.memory.data()); }},
      {"a key", [](IdlePolicyTest& t) { t.policy.InputArrived(); }},
      {"a port", [](IdlePolicyTest& t) { t.policy.PortWritten(); }},
      {"the retrace", [](IdlePolicyTest& t) { t.policy.SawRetrace(0, t.now_ns + 1000); }},
  };
  for (const Case& c : kCases) {
    ++tick;  // a fresh tick
    for (unsigned read = 1; read < pc::kBusyClockReads; ++read) {
      ASSERT_EQ(ReadClock(), std::nullopt) << c.what << ", reading " << read;
    }
    c.between(*this);
    const bool busy = c.between == kCases[0].between;
    EXPECT_EQ(ReadClock(), busy ? std::optional(now_ns + kTickNs) : std::nullopt) << c.what;
    EXPECT_EQ(policy.state() == pc::IdleState::kClockBusyWait, busy) << c.what;
  }
}

// A clock that never ticks, with the monotonic clock running or standing still too: the
// waits end, each as long as it was meant to, and after kStoppedClockNs of them the clock
// is taken to stand still. A clock that ticks never is.
TEST_F(IdlePolicyTest, BusyWaitOnAClockThatNeverTicksEndsAfterTheStoppedTime) {
  for (const bool monotonic_runs : {true, false}) {
    policy = pc::IdlePolicy{};
    uint64_t waited_ns = 0;
    for (int read = 0; read < 100'000 && !policy.ClockStoodStill(); ++read) {
      if (const std::optional<uint64_t> until = ReadClock()) {
        ASSERT_FALSE(policy.ClockStoodStill() && waited_ns < pc::kStoppedClockNs);
        waited_ns += *until - now_ns;
        if (monotonic_runs) now_ns = *until;
      }
    }
    EXPECT_TRUE(policy.ClockStoodStill()) << monotonic_runs;
    EXPECT_GE(waited_ns, pc::kStoppedClockNs) << monotonic_runs;
    EXPECT_LE(waited_ns, pc::kStoppedClockNs + 2 * kTickNs) << monotonic_runs;
  }
  ++tick;
  for (int t = 0; t < 19 * 10; ++t) {
    for (unsigned read = 0; read <= pc::kBusyClockReads; ++read) ReadClock();
    ASSERT_FALSE(policy.ClockStoodStill());
    now_ns += kTickNs;
    ++tick;
  }
}

// Waits that input cuts short (keys during a tone, hundreds a tick): each counts towards the
// stopped time as long as it lasted (kStoodStepNs at least), not as long as it was meant to.
TEST_F(IdlePolicyTest, BusyWaitsCutShortByInputCountTheTimeThatPassed) {
  constexpr uint64_t kCutNs = 2'000'000;
  static_assert(kCutNs > pc::kStoodStepNs && kCutNs < kTickNs / 10);
  uint64_t passed_ns = 0;
  while (!policy.ClockStoodStill() && passed_ns < 2 * pc::kStoppedClockNs) {
    if (ReadClock()) {
      now_ns += kCutNs;
      passed_ns += kCutNs;
      policy.InputArrived();
    }
  }
  EXPECT_GE(passed_ns, pc::kStoppedClockNs);
  EXPECT_LE(passed_ns, pc::kStoppedClockNs + kCutNs);
}

// The rule as a transition table: from a record in a named state, one event, to the next
// state and what the machine does. The records are written out, not driven there, so that
// each row shows the one fact that decides it.
namespace table {

using enum pc::IdleState;
using pc::IdleEvent;
using pc::IdleEventKind;
using pc::IdleRecord;

constexpr uint64_t kNow = 1'000'000'000;
constexpr uint64_t kNextTick = kNow + kTickNs;
constexpr uint64_t kNextSecond = kNow + 10 * kTickNs;
constexpr int64_t kTickUs = 7'052'001;  // a tick inside a second
constexpr int64_t kSecondUs = 7'000'000;

IdleRecord Quiet(unsigned polls) {
  IdleRecord r;
  r.changed = false;
  r.quiet_polls = polls;
  return r;
}
IdleRecord WaitingForKey() {
  IdleRecord r = Quiet(pc::kQuietPolls);
  r.state = kWaitingForKey;
  return r;
}
// A clock's loop at a poll: it read the clock on this tick during its pass.
IdleRecord ClockLoop(int64_t tick_us = kTickUs) {
  IdleRecord r;
  r.state = kClockLoop;
  r.changed = false;
  r.seen_tick_us = tick_us;
  r.next_ns = kNextTick;
  r.next_second_ns = kNextSecond;
  r.busy_reads = 1;
  return r;
}
// A clock of whole seconds, at a poll on the tick that starts a second.
IdleRecord SecondAtATime() {
  IdleRecord r = ClockLoop(kSecondUs);
  r.state = kSecondAtATime;
  r.shows_seconds = true;
  r.quiet_ticks = pc::kQuietTicks;
  r.second_sleeps = 1;
  return r;
}
// Readings of one tick in a row, one short of a busy wait.
IdleRecord AlmostBusy() {
  IdleRecord r = Quiet(0);
  r.seen_tick_us = kTickUs;
  r.busy_reads = pc::kBusyClockReads - 1;
  return r;
}
template <typename F>
IdleRecord With(IdleRecord r, F change) {
  change(r);
  return r;
}
IdleRecord After(IdleRecord r, const IdleEvent& event) { return pc::IdleNext(r, event).record; }

IdleEvent Poll(bool same = true) {
  return {.kind = IdleEventKind::kPoll, .screen = {.fits = true, .same = same}};
}
IdleEvent Clock(int64_t tick_us = kTickUs) {
  return {.kind = IdleEventKind::kClock,
          .tick_us = tick_us,
          .now_ns = kNow,
          .next_ns = kNextTick,
          .next_second_ns = kNextSecond};
}
const IdleEvent kKey{.kind = IdleEventKind::kInput};
const IdleEvent kPort{.kind = IdleEventKind::kPortWritten};
IdleEvent Retrace(uint64_t phase) {
  return {.kind = IdleEventKind::kRetrace, .next_ns = kNow + 2'000'000, .phase = phase};
}

constexpr std::optional<uint64_t> kRunOn = std::nullopt;
constexpr std::optional<uint64_t> kUntilKey = pc::Host::kNoDeadline;

struct Row {
  const char* what;
  IdleRecord from;
  IdleEvent event;
  pc::IdleState to;
  std::optional<uint64_t> sleep_ns;
  bool keep_screen = false;
};

TEST(IdleTransitionTable, EachEventFromEachState) {
  const Row kRows[] = {
      {"a program just started polls", IdleRecord{}, Poll(), kRunning, kRunOn},
      {"a quiet poll short of the count", Quiet(pc::kQuietPolls - 2), Poll(), kRunning, kRunOn},
      {"the last quiet poll", Quiet(pc::kQuietPolls - 1), Poll(), kWaitingForKey, kUntilKey},
      {"waiting, polled again", WaitingForKey(), Poll(), kWaitingForKey, kUntilKey},
      {"waiting, a key came", After(WaitingForKey(), kKey), Poll(), kRunning, kRunOn},
      {"waiting, the screen changed", WaitingForKey(), Poll(false), kWaitingForKey, kUntilKey},
      {"clock loop, nothing new", ClockLoop(), Poll(), kClockLoop, kNextTick},
      {"clock loop, the screen changed between seconds", ClockLoop(), Poll(false), kClockLoop,
       kNextTick, true},
      {"clock loop, a port written", After(ClockLoop(), kPort), Poll(), kClockLoop, kNextTick,
       true},
      {"clock loop, the clock not read this pass",
       With(ClockLoop(), [](IdleRecord& r) { r.next_ns = pc::Host::kNoDeadline; }), Poll(),
       kRunning, kRunOn},
      {"clock loop, a new tick read", ClockLoop(), Clock(kTickUs + 55'000), kClockLoop, kRunOn},
      {"clock loop, the same tick read", ClockLoop(), Clock(), kClockLoop, kRunOn},
      {"clock loop, the retrace in a new phase", ClockLoop(), Retrace(1), kClockLoop, kRunOn},
      {"clock loop, then a new phase polled", After(ClockLoop(), Retrace(1)), Poll(), kRunning,
       kRunOn},
      {"a second at a time, nothing new", SecondAtATime(), Poll(), kSecondAtATime, kNextSecond},
      {"a second at a time, the second just drawn",
       With(SecondAtATime(), [](IdleRecord& r) { r.changed = true; }), Poll(false), kSecondAtATime,
       kNextSecond, true},
      {"a second at a time, a new tick not yet drawn",
       With(SecondAtATime(), [](IdleRecord& r) { r.changed = true; }), Poll(), kRunning, kRunOn},
      {"a second at a time, the look at the tick after",
       With(SecondAtATime(), [](IdleRecord& r) { r.second_sleeps = pc::kProbeSeconds - 1; }),
       Poll(), kClockLoop, kNextTick},
      {"a second at a time, the retrace read",
       With(SecondAtATime(), [](IdleRecord& r) { r.retrace = true; }), Poll(), kClockLoop,
       kNextTick},
      {"a second at a time, a key came", After(SecondAtATime(), kKey), Poll(), kRunning, kRunOn},
      {"a second at a time, the screen changed inside a second",
       With(SecondAtATime(), [](IdleRecord& r) { r.seen_tick_us = kTickUs; }), Poll(false),
       kClockLoop, kNextTick, true},
      {"the reading that makes a busy wait", AlmostBusy(), Clock(), kClockBusyWait, kNextTick},
      {"one reading short, a new tick", AlmostBusy(), Clock(kTickUs + 55'000), kRunning, kRunOn},
      {"one reading short, a port written", After(AlmostBusy(), kPort), Clock(), kRunning, kRunOn},
      {"one reading short, a key", After(AlmostBusy(), kKey), Clock(), kRunning, kRunOn},
      {"one reading short, the retrace", After(AlmostBusy(), Retrace(0)), Clock(), kRunning,
       kRunOn},
      {"busy wait, read again", After(AlmostBusy(), Clock()), Clock(), kClockBusyWait, kNextTick},
      {"busy wait, then polled", After(AlmostBusy(), Clock()), Poll(), kClockLoop, kNextTick},
  };
  for (const Row& row : kRows) {
    const pc::IdleStep step = pc::IdleNext(row.from, row.event);
    EXPECT_EQ(step.record.state, row.to) << row.what;
    EXPECT_EQ(step.answer.sleep_ns, row.sleep_ns) << row.what;
    EXPECT_EQ(step.answer.keep_screen, row.keep_screen) << row.what;
    // The machine compares the screen only where the poll looks at it, and its bytes only
    // where the copy fits and no port was written: elsewhere every screen, or every answer
    // of the bytes, must give the same answer.
    if (row.event.kind != IdleEventKind::kPoll) continue;
    const bool looks = pc::IdleLooksAtScreen(row.from);
    if (looks && !row.from.out) continue;
    for (const bool fits : {false, true}) {
      for (const bool same : {false, true}) {
        if (looks && fits != row.event.screen.fits) continue;
        IdleEvent other = row.event;
        other.screen = {fits, same};
        const pc::IdleStep step2 = pc::IdleNext(row.from, other);
        EXPECT_EQ(step2.record.state, step.record.state) << row.what;
        EXPECT_EQ(step2.answer.sleep_ns, step.answer.sleep_ns) << row.what;
        EXPECT_EQ(step2.answer.keep_screen, step.answer.keep_screen) << row.what;
      }
    }
  }
}

}  // namespace table

}  // namespace
