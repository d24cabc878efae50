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

// Scripted keys wait while the buffer is full, as a typist would, and none is lost.
TEST_F(MachineTest, ScriptedKeysWaitWhileTheBufferIsFull) {
  for (uint16_t i = 0; i < 20; ++i) host.Key(static_cast<uint16_t>(0x1E61 + i));
  bus::Regs regs;
  Kbd(0x01, regs);
  EXPECT_EQ(machine.keyboard().Count(), 15);
  EXPECT_EQ(host.keys_pending(), 5u);
  for (uint16_t i = 0; i < 20; ++i) {
    Kbd(0x00, regs);
    EXPECT_EQ(regs.ax, 0x1E61 + i);
  }
  EXPECT_EQ(host.keys_pending(), 0u);
}

// The Ins key toggles the Insert lock (bit 7 of the shift flags) as the keyboard interrupt
// does, for the grey key too; the keypad's Ins typing a 0 and other keys leave it alone.
TEST_F(MachineTest, InsKeyTogglesTheInsertLock) {
  struct Case {
    uint16_t key_word;
    bool toggles;
  } cases[] = {
      {0x5200, true},   // Ins
      {0x52E0, true},   // the grey Ins of the enhanced keyboard
      {0x5230, false},  // keypad 0 with Num Lock on
      {0x9200, false},  // Ctrl-Ins
      {0x1E61, false},  // a
  };
  for (const Case& c : cases) {
    machine.keyboard().SetShiftFlags(0x20);
    host.Key(c.key_word);
    bus::Regs regs;
    Kbd(0x01, regs);  // the key arrives
    Kbd(0x02, regs);
    EXPECT_EQ(bus::Lo(regs.ax), c.toggles ? 0xA0 : 0x20) << std::hex << c.key_word;
    Kbd(0x00, regs);
    EXPECT_EQ(regs.ax, c.key_word);  // the key itself still arrives
    host.Key(c.key_word);
    Kbd(0x00, regs);
    EXPECT_EQ(machine.keyboard().ShiftFlags(), 0x20) << std::hex << c.key_word;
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
