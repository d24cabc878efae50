// The machine core: native routines, dispatch, faults, interrupt hooks and their stacks.
#include <gmock/gmock.h>

#include <vector>

#include "bus.h"
#include "machine_fixture.h"
#include "speaker.h"
#include "sy_dos.h"
#include "sy_err.h"

using ::testing::HasSubstr;

namespace {

TEST_F(MachineTest, JumpToAddressWithoutCodeFaultsNamingIt) {
  const pc::RunResult result = RunProgram([] {
    bus::Regs regs;
    bus::CallIsr({0x1234, 0x0010}, regs);
  });
  EXPECT_EQ(result.status, pc::kFaultStatus);
  EXPECT_THAT(result.fault, HasSubstr("1234:0010"));
}

TEST_F(MachineTest, UnclaimedVectorReturnsAtOnceWithRegistersAsTheyWere) {
  bus::Regs regs{0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666, 0x7777, 0x8888, 0x9999};
  const bus::Regs before = regs;
  const uint16_t flags = bus::Interrupt(0x66, regs);
  EXPECT_EQ(0, std::memcmp(&regs, &before, sizeof regs));
  EXPECT_EQ(flags & bus::kCarry, 0);
}

TEST_F(MachineTest, ExitEndsTheRunWithTheReturnCode) {
  const pc::RunResult result = RunProgram([] {
    bus::Regs regs;
    regs.ax = 0x4C2A;
    bus::Interrupt(0x21, regs);
    ADD_FAILURE() << "DOS came back from function 4Ch";
  });
  EXPECT_EQ(result.status, 42);
  EXPECT_TRUE(result.fault.empty());
}

TEST_F(MachineTest, ProgramRoutinesWithTheSameKeyShareOneAddress) {
  int calls = 0;
  const bus::FarPtr a = bus::DefineRoutine(7, [&](bus::Cpu&) {
    ++calls;
    return bus::Next::Return;
  });
  const bus::FarPtr b = bus::DefineRoutine(7, [&](bus::Cpu&) { return bus::Next::Return; });
  const bus::FarPtr c = bus::DefineRoutine(8, [&](bus::Cpu&) { return bus::Next::Return; });
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a.seg, bus::Program().code_seg);
  bus::Regs regs;
  bus::CallIsr(a, regs);
  EXPECT_EQ(calls, 1);
}

// A routine that defines routines while it runs (a handler installing a hook, say) goes on
// with its own state intact, however many it adds.
TEST_F(MachineTest, RoutineDefiningOthersWhileItRunsIsNotMoved) {
  uint16_t seen = 0;
  uint16_t mark = 0x5A5A;
  // Small captures: the function object keeps them within itself, where a move would go.
  const bus::FarPtr outer = bus::DefineRoutine(0, [&seen, mark](bus::Cpu& cpu) {
    for (int i = 0; i < 5000; ++i) {
      pc::Machine::Current().AddRoutine([](bus::Cpu&) { return bus::Next::Return; });
    }
    seen = mark;  // reads the routine's own captures after the additions
    cpu.r.ax = mark;
    return bus::Next::Return;
  });
  bus::Regs regs;
  bus::CallIsr(outer, regs);
  EXPECT_EQ(seen, 0x5A5A);
  EXPECT_EQ(regs.ax, 0x5A5A);
}

TEST_F(MachineTest, VectorsThatJumpInACircleFault) {
  // cs:ip left as they were on entry: the routine jumps to itself.
  const bus::FarPtr self = machine.RomRoutine([](bus::Cpu&) { return bus::Next::Jump; });
  machine.SetVector(0x70, self);
  const pc::RunResult result = RunProgram([] {
    bus::Regs regs;
    bus::Interrupt(0x70, regs);
  });
  EXPECT_EQ(result.status, pc::kFaultStatus);
  EXPECT_THAT(result.fault, HasSubstr("circle"));
}

TEST_F(MachineTest, SpeakerSoundsWhileGateAndDataBitsAreSet) {
  bus::Out(0x43, 0xB6);
  bus::Out(0x42, 0x33);  // 1331 = 0533h, low byte first
  bus::Out(0x42, 0x05);
  const uint8_t before = bus::In(0x61);
  bus::Out(0x61, static_cast<uint8_t>(before | 3));
  EXPECT_NEAR(machine.speaker().frequency_hz(), 1193182.0 / 1331, 1e-9);
  bus::Out(0x61, before);
  EXPECT_EQ(machine.speaker().frequency_hz(), 0.0);
  ASSERT_EQ(host.tones().size(), 2u);
  EXPECT_EQ(host.tones()[1].frequency_hz, 0.0);
}

// Interrupt hooks --------------------------------------------------------------------

// A service below the hooks: records what reaches it.
struct Recorded {
  uint16_t ax, bx;
};
std::vector<Recorded> reached;

uint16_t ConsumeOneAndPassTwo(RegBlock* regs) {
  regs->bx = 0xBEEF;  // what the previous handler must see
  return bus::Hi(regs->ax) == 1 ? 0 : 1;
}

class HookTest : public MachineTest {
 protected:
  static constexpr uint8_t kVector = 0x60;
  void SetUp() override {
    reached.clear();
    base_ = machine.RomRoutine([](bus::Cpu& cpu) {
      reached.push_back({cpu.r.ax, cpu.r.bx});
      cpu.r.cx = 0x0C0C;
      return bus::Next::Return;
    });
    machine.SetVector(kVector, base_);
  }
  bus::FarPtr base_;
};

TEST_F(HookTest, HandlerConsumesOneFunctionAndPassesAnotherWithItsRegisters) {
  IsrHook* hook = SyIsrHook(kVector, ConsumeOneAndPassTwo);

  RegBlock regs;
  regs.ax = 0x0100;
  SyInt(kVector, &regs);
  EXPECT_TRUE(reached.empty());
  EXPECT_EQ(regs.bx, 0xBEEF);  // the handler's change reaches the caller

  regs = RegBlock{};
  regs.ax = 0x0200;
  SyInt(kVector, &regs);
  ASSERT_EQ(reached.size(), 1u);
  EXPECT_EQ(reached[0].ax, 0x0200);
  EXPECT_EQ(reached[0].bx, 0xBEEF);
  EXPECT_EQ(regs.cx, 0x0C0C);  // and the previous handler's answer comes back

  SyIsrUnhook(hook);
  EXPECT_EQ(machine.Vector(kVector), base_);
}

uint16_t order_log[8];
int order_n = 0;
uint16_t First(RegBlock*) {
  order_log[order_n++] = 1;
  return 1;
}
uint16_t Second(RegBlock*) {
  order_log[order_n++] = 2;
  return 1;
}

TEST_F(HookTest, NestedHooksRunNewestFirstAndUnhookInReverseOrder) {
  order_n = 0;
  IsrHook* first = SyIsrHook(kVector, First);
  const bus::FarPtr after_first = machine.Vector(kVector);
  IsrHook* second = SyIsrHook(kVector, Second);

  RegBlock regs;
  SyInt(kVector, &regs);
  ASSERT_EQ(order_n, 2);
  EXPECT_EQ(order_log[0], 2);
  EXPECT_EQ(order_log[1], 1);
  EXPECT_EQ(reached.size(), 1u);

  SyIsrUnhook(second);
  EXPECT_EQ(machine.Vector(kVector), after_first);
  SyIsrUnhook(first);
  EXPECT_EQ(machine.Vector(kVector), base_);
}

uint16_t seen_block = 0;
uint16_t RecordBlock(RegBlock* regs) {
  seen_block = SyPtrOff(regs);
  return 0;
}

TEST_F(HookTest, InterruptOnTheProgramsStackDoesNotSwitchStacks) {
  IsrHook* hook = SyIsrHook(kVector, RecordBlock);
  RegBlock regs;
  SyInt(kVector, &regs);
  // The block lies just below the program's stack pointer, not in the private stack.
  EXPECT_GT(seen_block, bus::Program().heap_end);
  EXPECT_FALSE(seen_block >= hook->stack && seen_block < hook->stack + hook->stack_size);
  SyIsrUnhook(hook);
}

TEST_F(HookTest, InterruptOnAForeignStackRunsOnThePrivateStackAndComesBack) {
  IsrHook* hook = SyIsrHook(kVector, RecordBlock);
  const bus::FarPtr program_stack = bus::Stack();
  const bus::FarPtr foreign{0x9000, 0x0400};
  bus::SetStack(foreign);
  RegBlock regs;
  SyInt(kVector, &regs);
  EXPECT_EQ(bus::Stack(), foreign);
  bus::SetStack(program_stack);

  EXPECT_GE(seen_block, hook->stack);
  EXPECT_LT(seen_block, hook->stack + hook->stack_size);
  // The stub kept the foreign stack while the handler ran: SS at offset 4, SP at 2, as it
  // was when the interrupt frame and the first flags word had been pushed.
  const uint16_t s = static_cast<uint16_t>(SyDataSeg() + (hook->code + 15) / 16);
  EXPECT_EQ(bus::Peek16(s, 4), foreign.seg);
  EXPECT_EQ(bus::Peek16(s, 2), foreign.off - 8);
  SyIsrUnhook(hook);
}

TEST_F(MachineTest, StackOverflowIntoTheHeapFaults) {
  const pc::RunResult result = RunProgram([] {
    bus::SetStack({bus::Program().data_seg, static_cast<uint16_t>(bus::Program().heap_end + 4)});
    bus::Regs regs;
    bus::Interrupt(0x21, regs);
  });
  EXPECT_THAT(result.fault, HasSubstr("stack"));
}

}  // namespace
