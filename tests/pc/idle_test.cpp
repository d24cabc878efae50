// Idle: a program that polls for input sleeps on the host until something it looks at can
// change, and a wait that nothing can end stops the machine with a fault.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "bios_video.h"
#include "bus.h"
#include "child.h"
#include "launch.h"
#include "machine_fixture.h"
#include "scenario.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

bus::Regs Call(uint8_t number, uint16_t ax) {
  bus::Regs regs;
  regs.ax = ax;
  bus::Interrupt(number, regs);
  return regs;
}

// Polls for a key: keyboard BIOS 01h or DOS 0Bh on the console. True when one waits.
bool KeyWaits(uint8_t number) {
  if (number == 0x16) {
    bus::Regs regs;
    regs.ax = 0x0100;
    return (bus::Interrupt(0x16, regs) & bus::kZero) == 0;
  }
  return bus::Lo(Call(0x21, 0x0B00).ax) == 0xFF;
}

void ShowWaiting() {
  for (uint16_t i = 0; i < 7; ++i) {
    bus::Poke16(0xB800, static_cast<uint16_t>(2 * i), static_cast<uint16_t>(0x0700 | "waiting"[i]));
  }
}

// Programs that wait for input in each way the library does, and read nothing else.
struct Waiter {
  const char* what;
  void (*program)();
};
const Waiter kWaiters[] = {
    {"16h/00h",
     [] {
       ShowWaiting();
       Call(0x16, 0x0000);
     }},
    {"16h/01h loop",
     [] {
       ShowWaiting();
       while (!KeyWaits(0x16)) {}
     }},
    {"21h/07h until Enter",
     [] {
       ShowWaiting();
       while (bus::Lo(Call(0x21, 0x0700).ax) != 13) {}
     }},
    {"21h/0Bh loop",
     [] {
       ShowWaiting();
       while (!KeyWaits(0x21)) {}
     }},
};

// On the test host with its script spent, with standard input the console or redirected
// and at its end, and on the plain host with standard input at its end: the run ends with
// the fault, and the final screen is there.
TEST(EndlessWait, EndsWithTheFaultAndTheFinalScreen) {
  for (const Waiter& w : kWaiters) {
    for (const bool redirected : {false, true}) {
      const pc::ScenarioResult r = pc::RunScenario(
          {},
          [&](pc::HeadlessHost& host) {
            if (redirected) host.SetStdin("");
          },
          w.program);
      EXPECT_EQ(r.status, pc::kFaultStatus) << w.what << (redirected ? ", redirected" : "");
      EXPECT_THAT(r.fault, HasSubstr("waits for a key")) << w.what;
      EXPECT_THAT(r.screen, StartsWith("waiting")) << w.what;
    }
    const pc::ChildResult plain = pc::RunInChild([&] {
      setsid();  // no controlling terminal: the plain host
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, STDIN_FILENO);
      return pc::RunProgram({}, w.program);
    });
    EXPECT_EQ(plain.status, pc::kFaultStatus) << w.what << ", plain host";
    EXPECT_THAT(plain.err, HasSubstr("waits for a key")) << w.what;
    EXPECT_EQ(plain.out, "waiting\n") << w.what;
  }
}

// A loop like a clock's: poll for a key, read the time. It runs on every tick, and sleeps
// between them: two passes a tick (the one that sees the new tick, the one that shows
// nothing changed), and no tick is slept through.
TEST_F(MachineTest, PollingLoopThatReadsTheClockSleepsFromTickToTick) {
  for (const uint8_t poll : {uint8_t{0x16}, uint8_t{0x21}}) {
    host.SetClockStep(0);
    host.SetTime(1990, 3, 15, 12, 0, 0);
    std::vector<int> hundredths;
    int passes = 0;
    for (; passes < 10'000; ++passes) {
      ASSERT_FALSE(KeyWaits(poll));
      const bus::Regs now = Call(0x21, 0x2C00);
      if (bus::Hi(now.dx) != 0) break;
      if (hundredths.empty() || hundredths.back() != bus::Lo(now.dx)) {
        hundredths.push_back(bus::Lo(now.dx));
      }
    }
    EXPECT_EQ(hundredths.size(), 19u) << "int " << std::hex << int{poll};
    EXPECT_LE(passes, 2 * 19 + 2) << "int " << std::hex << int{poll};
  }
}

// A clock that shows the seconds, then (after a key) one that shows the hundredths, each for
// five seconds of the clock. The first changes its screen only as a second starts: after
// its first second it wakes once a second, and still shows every second as it starts. The
// second changes its screen on every tick and sees every tick.
TEST_F(MachineTest, ClockOfWholeSecondsWakesOnceASecond) {
  for (const bool hundredths : {false, true}) {
    SCOPED_TRACE(hundredths ? "hundredths" : "seconds");
    host.SetClockStep(0);
    host.SetTime(1990, 3, 15, 12, 0, 0);
    if (hundredths) {  // the key that switches the clock over
      host.Key(0x1C0D);
      ASSERT_TRUE(KeyWaits(0x16));
      Call(0x16, 0x0000);
    }
    std::vector<int> shown;  // second * 100 + hundredths, as each pass first shows it
    int passes = 0;
    for (; passes < 10'000; ++passes) {
      ASSERT_FALSE(KeyWaits(0x16));
      const bus::Regs now = Call(0x21, 0x2C00);
      if (bus::Hi(now.dx) >= 5) break;
      const int value = bus::Hi(now.dx) * 100 + (hundredths ? bus::Lo(now.dx) : 0);
      const int digits = hundredths ? bus::Lo(now.dx) : bus::Hi(now.dx);
      bus::Poke16(0xB800, 0, static_cast<uint16_t>(0x0730 + digits / 10));
      bus::Poke16(0xB800, 2, static_cast<uint16_t>(0x0730 + digits % 10));
      if (shown.empty() || shown.back() != value) {
        shown.push_back(value);
        // A second shows on the tick that starts it.
        if (!hundredths) {
          EXPECT_EQ(bus::Lo(now.dx), 0) << "second " << value / 100;
        }
      }
    }
    if (hundredths) {
      EXPECT_EQ(shown.size(), 5u * 19u);
    } else {
      EXPECT_EQ(shown.size(), 5u);
      EXPECT_LE(passes, 2 * 19 + 2 * 5) << "the first second tick by tick, then one wake each";
    }
  }
}

// A clock that reads the time after drawing what it read the pass before: shown a second at
// a time, it still gets the pass that draws the second it woke to, on that second's tick.
TEST_F(MachineTest, ClockThatDrawsBeforeReadingStillShowsEachSecondOnItsTick) {
  host.SetClockStep(0);
  host.SetTime(1990, 3, 15, 12, 0, 0);
  const int64_t start_us = host.now_us();
  int read = 0;
  std::vector<int64_t> late_us;  // how long after its start each second was drawn
  for (int passes = 0; passes < 10'000 && read < 8; ++passes) {
    ASSERT_FALSE(KeyWaits(0x16));
    if (bus::Peek16(0xB800, 0) != static_cast<uint16_t>(0x0730 + read)) {
      bus::Poke16(0xB800, 0, static_cast<uint16_t>(0x0730 + read));
      late_us.push_back(host.now_us() - start_us - int64_t{read} * 1'000'000);
    }
    read = bus::Hi(Call(0x21, 0x2C00).dx);
  }
  ASSERT_GE(late_us.size(), 8u);
  for (size_t s = 1; s < late_us.size(); ++s) EXPECT_LT(late_us[s], 55'000) << "second " << s;
}

// A clock that shows the seconds and, from its third second on, with no key to mark the
// change, the hundredths too: it has been shown the clock a second at a time, and a look at
// the tick after a second, every few seconds, gives it its ticks back.
TEST_F(MachineTest, ClockThatStartsShowingHundredthsGetsItsTicksBack) {
  host.SetClockStep(0);
  host.SetTime(1990, 3, 15, 12, 0, 0);
  int first_between = -1;  // second * 100 + hundredths of the first tick shown between seconds
  for (int passes = 0; passes < 10'000; ++passes) {
    ASSERT_FALSE(KeyWaits(0x16));
    const bus::Regs now = Call(0x21, 0x2C00);
    const int second = bus::Hi(now.dx);
    if (second >= 3 + static_cast<int>(pc::kProbeSeconds) + 1) break;
    const int shown = second >= 3 ? bus::Lo(now.dx) : 0;
    bus::Poke16(0xB800, 0, static_cast<uint16_t>(0x0730 + second));
    bus::Poke16(0xB800, 2, static_cast<uint16_t>(0x0730 + shown / 10));
    if (first_between < 0 && shown != 0) first_between = second * 100 + shown;
  }
  ASSERT_GE(first_between, 0) << "no tick between seconds was seen";
  EXPECT_LT(first_between, (3 + static_cast<int>(pc::kProbeSeconds)) * 100 + 100);
}

// Likewise for a loop that watches the adapter's status: it wakes at each edge of the
// vertical retrace and sees every retrace.
TEST_F(MachineTest, PollingLoopThatReadsTheStatusSleepsFromEdgeToEdge) {
  host.SetClockStep(0);
  const uint64_t start = host.MonotonicNs();
  int retraces = 0, passes = 0;
  bool in_retrace = true;
  for (; retraces < 6 && passes < 10'000; ++passes) {
    ASSERT_FALSE(KeyWaits(0x16));
    const bool now = (bus::In(pc::kColourStatusPort) & pc::kStatusVRetrace) != 0;
    if (now && !in_retrace) ++retraces;
    in_retrace = now;
  }
  const uint64_t frames = (host.MonotonicNs() - start) / (1'000'000'000 / 60);
  EXPECT_EQ(retraces, 6);
  EXPECT_LE(frames, 7u);
  EXPECT_LE(passes, 2 * 4 * 7 + 2);  // four edges a frame
}

// Waiting for a key without looking at the clock: once the polls show the program to be
// waiting, the machine sleeps until the key.
TEST_F(MachineTest, PollingForAKeyAloneSleepsUntilTheKey) {
  const int64_t start = host.now_us();
  host.Key(0x011B, 5'000'000);
  int passes = 0;
  while (!KeyWaits(0x16) && passes < 10'000) ++passes;
  EXPECT_LE(passes, static_cast<int>(pc::kQuietPolls));
  EXPECT_EQ(host.now_us() - start, 5'000'000);
}

// An idle wait that runs a hook reading the clock only every 30 polls, as the keyboard
// layer's last hook slot would, keeps running it: no endless wait, and time goes on.
TEST_F(MachineTest, ClockReadEveryThirtyPollsKeepsTheProgramRunning) {
  host.SetClockStep(0);
  host.SetTime(1990, 3, 15, 12, 0, 0);
  int hooks = 0;
  const pc::RunResult result = RunProgram([&] {
    for (; hooks < 100; ++hooks) {
      for (int i = 0; i < 30; ++i) KeyWaits(0x16);
      Call(0x21, 0x2C00);
    }
  });
  EXPECT_EQ(result.fault, "");
  EXPECT_EQ(hooks, 100);
  EXPECT_GT(host.now_us(), pc::MicrosFromLocal({1990, 3, 15, 12, 0, 1, 0, 4}));
}

// A test host that counts the readings of its local clock, and can stop it (the monotonic
// clock too), as a stopped host clock or libfaketime's frozen instant does.
class CountingHost : public pc::HeadlessHost {
 public:
  int64_t LocalMicros() override {
    ++reads;
    const int64_t now = HeadlessHost::LocalMicros();
    return stopped ? stopped_us : now;
  }
  uint64_t MonotonicNs() override {
    const uint64_t now = HeadlessHost::MonotonicNs();
    return frozen ? 1'000'000'000 : now;
  }
  int reads = 0;
  bool stopped = false, frozen = false;
  int64_t stopped_us = 0;
};

// A tone's or a delay's wait: reading the clock and nothing else. With a clock that moves
// only while the machine sleeps, the wait still sees every tick, each at its start, in a
// few readings a tick.
TEST(ClockBusyWait, SleepsFromTickToTickAndSeesEveryTick) {
  CountingHost host;
  host.SetClockStep(0);
  host.SetTime(1990, 3, 15, 12, 0, 0);
  pc::Machine machine(host);
  std::vector<int> hundredths;
  const pc::RunResult result = machine.Run([&] {
    for (int reads = 0; reads < 100'000; ++reads) {
      const uint16_t dx = Call(0x21, 0x2C00).dx;
      if (bus::Hi(dx) != 0) break;
      if (hundredths.empty() || hundredths.back() != bus::Lo(dx)) hundredths.push_back(bus::Lo(dx));
    }
  });
  EXPECT_EQ(result.fault, "");
  EXPECT_EQ(hundredths.size(), 19u);
  EXPECT_LE(host.reads, static_cast<int>(19 * (pc::kBusyClockReads + 1) + 1));
  // Each reading moves the test host's monotonic clock a little, which its sleeps add.
  EXPECT_NEAR(static_cast<double>(host.now_us()),
              static_cast<double>(pc::MicrosFromLocal({1990, 3, 15, 12, 0, 1, 0, 4})), 2'000)
      << "the wait ends as the tick that starts the second starts";
}

// A clock that never ticks, the monotonic one running or frozen too: the busy wait ends,
// after the stopped time, with the machine fault and a message that names the clock. Stopped
// a microsecond before a tick, each wait is counted as at least the least step, or the
// waits of a microsecond each would take millions to add up to the stopped time.
TEST(ClockBusyWait, ClockThatNeverTicksEndsWithTheFault) {
  const struct {
    bool frozen;
    int64_t after_us;    // from the start of a second, where the clock stands
    bool sleeps_it_all;  // the program sleeps the whole stopped time on the host's clock
  } cases[] = {
      {false, 0, true},
      {true, 0, false},
      {false, 54'925, false},  // the last microsecond of the second's first tick
      {true, 54'925, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.frozen ? "frozen" : "monotonic runs") + ", stopped at +" +
                 std::to_string(c.after_us) + " us");
    CountingHost host;
    host.stopped = true;
    host.stopped_us = pc::MicrosFromLocal({2020, 1, 1, 0, 0, 0, 0, 3}) + c.after_us;
    host.frozen = c.frozen;
    pc::Machine machine(host);
    const int64_t start_us = host.now_us();
    const pc::RunResult result = machine.Run([] {
      for (int reads = 0; reads < 1'000'000; ++reads) Call(0x21, 0x2C00);
    });
    EXPECT_EQ(result.status, pc::kFaultStatus);
    EXPECT_THAT(result.fault, HasSubstr("clock"));
    EXPECT_LT(host.reads, 10'000);
    if (c.sleeps_it_all) {
      EXPECT_GE(host.now_us() - start_us, static_cast<int64_t>(pc::kStoppedClockNs / 1000));
      EXPECT_LT(host.now_us() - start_us, static_cast<int64_t>(pc::kStoppedClockNs / 1000) * 2);
    }
  }
}

// The plain host with nothing left on standard input: a clock-like loop is no endless
// wait; it runs on, sleeping between the ticks of the real clock.
TEST(IdlePlainHost, ClockLoopRunsOnAndSleepsBetweenTicks) {
  const pc::ChildResult r = pc::RunInChild([] {
    setsid();
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    int passes = 0, ticks = 0;
    const int status = pc::RunProgram({}, [&] {
      uint16_t last = Call(0x21, 0x2C00).dx;
      for (int seconds = 0; seconds < 2;) {
        KeyWaits(0x16);
        const uint16_t now = Call(0x21, 0x2C00).dx;
        ++passes;
        if (now == last) continue;
        ++ticks;
        if (bus::Hi(now) != bus::Hi(last)) ++seconds;
        last = now;
      }
    });
    std::printf("%d %d", passes, ticks);
    return status;
  });
  ASSERT_EQ(r.status, 0) << r.err;
  int passes = 0, ticks = 0;
  ASSERT_EQ(std::sscanf(r.out.c_str(), "%d %d", &passes, &ticks), 2) << r.out;
  EXPECT_GE(ticks, 2);
  EXPECT_LE(passes, 2 * ticks + 2);
}

}  // namespace
