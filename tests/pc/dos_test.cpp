// DOS: memory control blocks, vectors, the clock, standard input, unknown functions.
#include <gmock/gmock.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bus.h"
#include "child.h"
#include "dos.h"
#include "dos_clock.h"
#include "dos_memory.h"
#include "machine_fixture.h"
#include "plain.h"

namespace {

uint16_t Dos(bus::Regs& regs) { return bus::Interrupt(0x21, regs); }

std::vector<pc::McbInfo> Chain(pc::Machine& machine) {
  std::vector<pc::McbInfo> blocks(4096);
  blocks.resize(static_cast<size_t>(machine.dos_memory().Walk(blocks.data(), 4096)));
  return blocks;
}

std::string Describe(const std::vector<pc::McbInfo>& chain) {
  std::string text;
  for (const pc::McbInfo& b : chain) {
    text += static_cast<char>(b.type);
    text += b.owner == 0 ? " free " : " used ";
    text += std::to_string(b.size) + "; ";
  }
  return text;
}

class DosMemoryTest : public MachineTest {
 protected:
  // The start-up shrinks the program's block to its 64 KB of data, as the library does.
  void SetUp() override {
    bus::Regs regs;
    regs.ax = 0x4A00;
    regs.es = bus::Program().psp_seg;
    regs.bx = 0x1110;
    ASSERT_EQ(Dos(regs) & bus::kCarry, 0);
    free_paras_ = static_cast<uint16_t>(0xA000 - 0x0100 - 1 - 0x1110 - 1);
  }
  uint16_t Allocate(uint16_t paras) {
    bus::Regs regs;
    regs.ax = 0x4800;
    regs.bx = paras;
    EXPECT_EQ(Dos(regs) & bus::kCarry, 0);
    return regs.ax;
  }
  uint16_t free_paras_ = 0;
};

TEST_F(DosMemoryTest, ChainAfterAllocateFreeAndResize) {
  EXPECT_EQ(Describe(Chain(machine)), "M used 4368; Z free " + std::to_string(free_paras_) + "; ");

  const uint16_t a = Allocate(0x100);
  const uint16_t b = Allocate(0x200);
  EXPECT_EQ(b, a + 0x101);
  EXPECT_EQ(Describe(Chain(machine)), "M used 4368; M used 256; M used 512; Z free " +
                                          std::to_string(free_paras_ - 0x302) + "; ");

  bus::Regs regs;
  regs.ax = 0x4900;
  regs.es = a;
  EXPECT_EQ(Dos(regs) & bus::kCarry, 0);
  regs.ax = 0x4A00;  // shrink b: the rest joins the free block behind it
  regs.es = b;
  regs.bx = 0x80;
  EXPECT_EQ(Dos(regs) & bus::kCarry, 0);
  EXPECT_EQ(Describe(Chain(machine)), "M used 4368; M free 256; M used 128; Z free " +
                                          std::to_string(free_paras_ - 0x182) + "; ");

  // The freed block is found again first fit.
  EXPECT_EQ(Allocate(0x40), a);
}

TEST_F(DosMemoryTest, FailuresSetCarryWithTheirErrorCodes) {
  struct Case {
    const char* what;
    uint16_t ax, bx, es;
    uint16_t error;
  } cases[] = {
      {"allocate more than there is", 0x4800, 0xFFFF, 0, 8},
      {"free a segment that is no block", 0x4900, 0, 0x5000, 9},
      {"resize a segment that is no block", 0x4A00, 0x10, 0x5000, 9},
      {"grow the program past the top", 0x4A00, 0xF000, 0x0101, 8},
  };
  for (const Case& c : cases) {
    bus::Regs regs;
    regs.ax = c.ax;
    regs.bx = c.bx;
    regs.es = c.es;
    EXPECT_NE(Dos(regs) & bus::kCarry, 0) << c.what;
    EXPECT_EQ(regs.ax, c.error) << c.what;
  }
}

TEST_F(DosMemoryTest, FailedAllocationReportsTheLargestBlock) {
  Allocate(0x100);
  bus::Regs regs;
  regs.ax = 0x4800;
  regs.bx = 0xFFFF;
  Dos(regs);
  EXPECT_EQ(regs.bx, free_paras_ - 0x101);
  // A failed resize reports how far the block could grow and leaves it as it was.
  const std::string before = Describe(Chain(machine));
  regs.ax = 0x4A00;
  regs.es = bus::Program().psp_seg;
  regs.bx = 0xFFFF;
  EXPECT_NE(Dos(regs) & bus::kCarry, 0);
  EXPECT_EQ(regs.bx, 0x1110);
  EXPECT_EQ(Describe(Chain(machine)), before);
}

TEST_F(DosMemoryTest, BrokenChainReportsError7) {
  const uint16_t a = Allocate(0x10);
  bus::Poke8(static_cast<uint16_t>(a - 1), 0, 'X');
  bus::Regs regs;
  regs.ax = 0x4800;
  regs.bx = 0x10;
  EXPECT_NE(Dos(regs) & bus::kCarry, 0);
  EXPECT_EQ(regs.ax, 7);
}

TEST_F(MachineTest, VectorsAreSetAndRead) {
  bus::Regs regs;
  regs.ax = 0x2577;
  regs.ds = 0x1234;
  regs.dx = 0x5678;
  Dos(regs);
  regs = {};
  regs.ax = 0x3577;
  Dos(regs);
  EXPECT_EQ(regs.es, 0x1234);
  EXPECT_EQ(regs.bx, 0x5678);
}

TEST_F(MachineTest, DateAndTimeAreTheHostsLocalClockAtItsTimerTick) {
  host.SetClockStep(0);
  host.SetTime(1990, 3, 15, 21, 7, 9, 42);
  bus::Regs regs = Int(0x21, 0x2A00);
  EXPECT_EQ(regs.cx, 1990);
  EXPECT_EQ(regs.dx, 0x030F);
  EXPECT_EQ(bus::Lo(regs.ax), 4);  // Thursday
  regs = Int(0x21, 0x2C00);
  EXPECT_EQ(regs.cx, 0x1507);
  EXPECT_EQ(regs.dx, 0x0926);  // .42 lies in the tick that began at .384
}

// The clock moves on with the timer tick, 1193182 / 65536 times a second, so the
// hundredths come in steps of about 5.5; a tick starts on every whole second, so the
// seconds change exactly when the host's do.
TEST_F(MachineTest, DosClockStepsByTimerTicksLockedToTheSecond) {
  host.SetClockStep(0);
  host.SetTime(1990, 3, 15, 23, 59, 59);
  const int64_t second = host.now_us();
  std::vector<int> hundredths;
  for (int64_t us = 0; us < 1'000'000; us += 100) {
    host.SetTime(pc::LocalFromMicros(second));
    host.Advance(us);
    const int h = bus::Lo(Int(0x21, 0x2C00).dx);
    // A poll after each reading: readings of one tick in a row are a busy wait, which the
    // machine would sleep through to the next tick, past the instant set.
    Int(0x16, 0x0100);
    if (hundredths.empty() || hundredths.back() != h) hundredths.push_back(h);
  }
  EXPECT_EQ(hundredths, (std::vector<int>{0, 5, 10, 16, 21, 27, 32, 38, 43, 49, 54, 60, 65, 71, 76,
                                          82, 87, 93, 98}));

  struct Case {
    int64_t after_us;  // from 23:59:59.000000
    uint16_t date_dx, time_cx, time_dx;
  } cases[] = {
      {0, 0x030F, 0x173B, 0x3B00},
      {54'925, 0x030F, 0x173B, 0x3B00},  // the last microsecond of the first tick
      {54'926, 0x030F, 0x173B, 0x3B05},
      {999'999, 0x030F, 0x173B, 0x3B62},
      {1'000'000, 0x0310, 0x0000, 0x0000},  // midnight: a new day on the same tick
  };
  for (const Case& c : cases) {
    host.SetTime(pc::LocalFromMicros(second));
    host.Advance(c.after_us);
    EXPECT_EQ(Int(0x21, 0x2A00).dx, c.date_dx) << c.after_us;
    const bus::Regs regs = Int(0x21, 0x2C00);
    EXPECT_EQ(regs.cx, c.time_cx) << c.after_us;
    EXPECT_EQ(regs.dx, c.time_dx) << c.after_us;
  }
}

// The test host's clock moves 10 ms at every reading, so a busy wait on the clock ends
// within a tick.
TEST_F(MachineTest, BusyWaitOnTheDosClockEnds) {
  const uint16_t first = Int(0x21, 0x2C00).dx;
  int reads = 1;
  while (Int(0x21, 0x2C00).dx == first && reads < 100) ++reads;
  EXPECT_LE(reads, 6);
}

TEST_F(MachineTest, UnknownFunctionFailsAsInvalid) {
  bus::Regs regs;
  regs.ax = 0x6C00;
  EXPECT_NE(Dos(regs) & bus::kCarry, 0);
  EXPECT_EQ(regs.ax, 1);
}

TEST_F(MachineTest, ConsoleInputGivesExtendedKeysAsZeroThenScanCode) {
  host.Key(0x3B00);  // F1
  host.Key(0x1E61);  // a
  std::vector<int> got;
  for (int i = 0; i < 3; ++i) {
    bus::Regs regs;
    regs.ax = 0x0B00;
    Dos(regs);
    EXPECT_EQ(bus::Lo(regs.ax), 0xFF);
    regs.ax = 0x0700;
    Dos(regs);
    got.push_back(bus::Lo(regs.ax));
  }
  EXPECT_EQ(got, (std::vector<int>{0x00, 0x3B, 0x61}));
  bus::Regs regs;
  regs.ax = 0x0B00;
  Dos(regs);
  EXPECT_EQ(bus::Lo(regs.ax), 0x00);
}

// Standard input from a real pipe, read through DOS as a redirected file.
TEST(DosStdinTest, PipeYieldsItsBytesThenReportsNotReady) {
  const pc::ChildResult child = pc::RunInChild([] {
    int fds[2];
    if (pipe(fds) != 0) return 2;
    const char bytes[] = "abc\r\n\x1a";
    if (write(fds[1], bytes, sizeof bytes - 1) != sizeof bytes - 1) return 2;
    close(fds[1]);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);

    pc::PlainHost host;
    pc::Machine machine(host);
    std::string got;
    for (;;) {
      bus::Regs regs;
      regs.ax = 0x0B00;
      bus::Interrupt(0x21, regs);
      if (bus::Lo(regs.ax) != 0xFF) break;
      regs.ax = 0x0700;
      bus::Interrupt(0x21, regs);
      got += std::to_string(bus::Lo(regs.ax)) + " ";
    }
    std::printf("%s", got.c_str());
    return 0;
  });
  EXPECT_EQ(child.status, 0) << child.err;
  EXPECT_EQ(child.out, "97 98 99 13 10 26 ");
}

TEST_F(MachineTest, RedirectedInputPastItsEndReadsAsEndOfFile) {
  host.SetStdin("x");
  EXPECT_EQ(machine.dos().ReadStdin(), 'x');
  EXPECT_FALSE(machine.dos().StdinReady());
  EXPECT_EQ(machine.dos().ReadStdin(), 0x1A);
}

}  // namespace

namespace {

// Random allocations, frees and resizes keep the chain whole: blocks follow each other up
// to A000h without a gap, the last is 'Z', and no block is handed out twice.
TEST_F(DosMemoryTest, RandomUseKeepsTheChainWhole) {
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  std::vector<uint16_t> live;
  for (int round = 0; round < 3000; ++round) {
    bus::Regs regs;
    const uint32_t pick = next() >> 16;
    if (live.empty() || pick % 3 == 0) {
      regs.ax = 0x4800;
      regs.bx = static_cast<uint16_t>(1 + (next() >> 16) % 0x800);
      if ((Dos(regs) & bus::kCarry) == 0) live.push_back(regs.ax);
    } else {
      const size_t i = (next() >> 16) % live.size();
      if (pick % 3 == 1) {
        regs.ax = 0x4900;
        regs.es = live[i];
        ASSERT_EQ(Dos(regs) & bus::kCarry, 0);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        regs.ax = 0x4A00;
        regs.es = live[i];
        regs.bx = static_cast<uint16_t>(1 + (next() >> 16) % 0x800);
        Dos(regs);
      }
    }
    const std::vector<pc::McbInfo> chain = Chain(machine);
    ASSERT_FALSE(chain.empty());
    uint32_t at = 0x0100;
    size_t used = 0;
    for (const pc::McbInfo& b : chain) {
      ASSERT_EQ(b.seg, at) << "round " << round;
      at += b.size + 1u;
      if (b.owner != 0) ++used;
    }
    ASSERT_EQ(at, 0xA000u) << "round " << round;
    ASSERT_EQ(chain.back().type, 'Z');
    ASSERT_EQ(used, live.size() + 1);  // the program's own block too
  }
}

}  // namespace
