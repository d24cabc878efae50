// The keyboard BIOS over the BIOS data area.
#include <gmock/gmock.h>

#include "bios_keyboard.h"
#include "bus.h"
#include "machine_fixture.h"

using ::testing::HasSubstr;

namespace {

uint16_t Kbd(uint8_t function, bus::Regs& regs) {
  regs.ax = static_cast<uint16_t>(function << 8);
  return bus::Interrupt(0x16, regs);
}

TEST_F(MachineTest, PeekReportsWaitingKeyWithoutTakingIt) {
  bus::Regs regs;
  EXPECT_NE(Kbd(0x01, regs) & bus::kZero, 0);  // nothing waits
  host.Key(0x1C0D);
  EXPECT_EQ(Kbd(0x01, regs) & bus::kZero, 0);
  EXPECT_EQ(regs.ax, 0x1C0D);
  EXPECT_EQ(Kbd(0x01, regs) & bus::kZero, 0);  // still there
  Kbd(0x00, regs);
  EXPECT_EQ(regs.ax, 0x1C0D);
  EXPECT_NE(Kbd(0x01, regs) & bus::kZero, 0);
}

TEST_F(MachineTest, ReadWaitsForAScriptedKeyAndTheClockMovesMeanwhile) {
  const int64_t start = host.now_us();
  host.Key(0x011B, 2'000'000);  // Esc, two seconds from now
  bus::Regs regs;
  Kbd(0x00, regs);
  EXPECT_EQ(regs.ax, 0x011B);
  EXPECT_GE(host.now_us() - start, 2'000'000);
}

TEST_F(MachineTest, ReadWithNoKeyLeftEndsTheRunWithAClearFault) {
  const pc::RunResult result = RunProgram([] {
    bus::Regs regs;
    Kbd(0x00, regs);
  });
  EXPECT_EQ(result.status, pc::kFaultStatus);
  EXPECT_THAT(result.fault, HasSubstr("waits for a key"));
}

TEST_F(MachineTest, FullBufferDropsTheKey) {
  pc::BiosKeyboard& keyboard = machine.keyboard();
  int kept = 0;
  for (uint16_t i = 0; i < 20; ++i) kept += keyboard.Push(static_cast<uint16_t>(0x1E61 + i));
  EXPECT_EQ(kept, 15);  // 16 slots, one always empty to tell full from empty
  EXPECT_EQ(keyboard.Count(), 15);
  bus::Regs regs;
  for (uint16_t i = 0; i < 15; ++i) {
    Kbd(0x00, regs);
    EXPECT_EQ(regs.ax, 0x1E61 + i);
  }
}

TEST_F(MachineTest, ShiftFlagsComeFromTheDataArea) {
  machine.keyboard().SetShiftFlags(0x84);
  bus::Regs regs;
  regs.ax = 0x0200;
  bus::Interrupt(0x16, regs);
  EXPECT_EQ(bus::Lo(regs.ax), 0x84);
  EXPECT_EQ(bus::Peek8(0x0040, 0x17), 0x84);
}

}  // namespace
