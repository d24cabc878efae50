// Whole runs in a child process on the headless host.
#include <gmock/gmock.h>

#include "bus.h"
#include "machine.h"
#include "scenario.h"
#include "str.h"
#include "sy_dos.h"

using ::testing::HasSubstr;

namespace {

// A small program: echoes each key's character to the top row until Esc.
int Echo(int, char**) {
  uint16_t col = 0;
  for (;;) {
    RegBlock regs;
    regs.ax = 0x0000;
    SyInt(0x16, &regs);
    if (bus::Lo(regs.ax) == 27) return 3;
    bus::Poke16(0xB800, static_cast<uint16_t>(2 * col++),
                static_cast<uint16_t>(0x0700 | bus::Lo(regs.ax)));
  }
}

TEST(ScenarioTest, RunsTheProgramOnItsScriptAndReportsScreenAndStatus) {
  const pc::ScenarioResult result = pc::RunScenario(
      {}, [](pc::HeadlessHost& host) { host.Type("hi\x1b"); }, [] { SyStart(Echo); });
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.fault, "");
  EXPECT_EQ(result.screen.substr(0, 2), "hi");
}

TEST(ScenarioTest, ProgramWaitingPastItsScriptEndsWithAFault) {
  const pc::ScenarioResult result = pc::RunScenario(
      {}, [](pc::HeadlessHost& host) { host.Type("x"); }, [] { SyStart(Echo); });
  EXPECT_EQ(result.status, pc::kFaultStatus);
  EXPECT_THAT(result.fault, HasSubstr("waits for a key"));
  EXPECT_EQ(result.screen.substr(0, 1), "x");
}

// A clock's loop: poll for Esc, read the time, show the seconds. It never waits for a key.
int ClockUntilEsc(int, char**) {
  for (;;) {
    RegBlock regs;
    regs.ax = 0x0100;
    if ((SyIntFlags(0x16, &regs) & 0x40) == 0) {  // zero flag clear: a key waits
      regs.ax = 0x0000;
      SyInt(0x16, &regs);
      if (bus::Lo(regs.ax) == 27) return 3;
    }
    regs.ax = 0x2C00;
    SyInt(0x21, &regs);
    bus::Poke16(0xB800, 0, static_cast<uint16_t>(0x0730 + bus::Hi(regs.dx) / 10));
    bus::Poke16(0xB800, 2, static_cast<uint16_t>(0x0730 + bus::Hi(regs.dx) % 10));
  }
}

// A script that misses the key its program ends on (here Esc) leaves the program running
// the clock: the run ends with a fault once a minute of the clock has gone by past the last
// key, not by a test's time limit.
TEST(ScenarioTest, ProgramRunningOnPastItsSpentScriptEndsWithAFault) {
  const pc::ScenarioResult result = pc::RunScenario(
      {}, [](pc::HeadlessHost& host) { host.Type("x"); }, [] { SyStart(ClockUntilEsc); });
  EXPECT_EQ(result.status, pc::kFaultStatus);
  EXPECT_THAT(result.fault, HasSubstr("the script is spent"));
  // The same program with its Esc ends as it should.
  const pc::ScenarioResult ended = pc::RunScenario(
      {}, [](pc::HeadlessHost& host) { host.Type("x\x1b", 5'000'000); },
      [] { SyStart(ClockUntilEsc); });
  EXPECT_EQ(ended.status, 3);
  EXPECT_EQ(ended.fault, "");
}

}  // namespace
