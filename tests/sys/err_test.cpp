// Signatures, allocation, traps and the untrapped-error path.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "heap_largest.h"
#include "sys_fixture.h"
#include "trapped.h"

namespace {

// Exercises the library's error handling from both sides. The first tests raise errors under a
// trap, mostly through Trapped, and look at the code that comes back; the heap tests use the same
// route to see the allocator run out. The later ones run without a trap inside RunProgram, where
// an error calls the hooks, prints a message and ends the program. Those hooks write to the shared
// `events` list, which a test must clear first, while the fixture gathers the printed text in
// tty_text.
TEST_F(SysTest, CheckSigMatchesRecordOrFamily) {
  // A wanted signature with a low byte of 0 stands for a whole family and matches on the high byte
  // alone: 0x7F05 passes against 0x7F00, 0x7E05 does not. Otherwise both bytes must agree.
  struct Case {
    uint16_t stored, wanted;
    int raised;
  } cases[] = {
      {0x7F05, 0x7F05, 0},           {0x7F04, 0x7F05, SyErrBadSig}, {0x7F05, 0x7F00, 0},
      {0x7F00, 0x7F00, 0},           {0x7E05, 0x7F00, SyErrBadSig}, {0x7A01, 0x7A01, 0},
      {0xADDE, 0x7A01, SyErrBadSig},
  };
  for (const Case& c : cases) {
    uint16_t record = c.stored;
    EXPECT_EQ(Trapped([&] { SyCheckSig(&record, c.wanted); }), c.raised)
        << std::hex << c.stored << " against " << c.wanted;
  }
  EXPECT_EQ(Trapped([] { SyCheckSig(nullptr, 0x7F05); }), SyErrBadSig);
}

TEST_F(SysTest, AllocGivesZeroFilledBlocksAndNeverNull) {
  auto* a = static_cast<uint8_t*>(SyAlloc(100));
  // Dirties the block before it is freed, so that memory handed out a second time shows whether it
  // was cleared.
  for (int i = 0; i < 100; ++i) a[i] = 0xAA;
  SyFree(a);
  auto* b = static_cast<uint8_t*>(SyAlloc(100));
  for (int i = 0; i < 100; ++i) ASSERT_EQ(b[i], 0) << i;
  EXPECT_EQ(SyPtrSeg(b), SyDataSeg());
  SyFree(b);
  EXPECT_EQ(Trapped([] { SyAlloc(0); }), SyErrNoMem);
  EXPECT_EQ(SyTryAlloc(0), nullptr);
}

TEST_F(SysTest, LeakExhaustsTheHeapWithinItsSixtyFourKilobytes) {
  // Needs no volatile: setjmp is called in Trapped, and the rule about changed locals covers just
  // the function that calls it.
  uint32_t taken = 0;
  const int code = Trapped([&] {
    for (;;) {
      SyAlloc(1000);
      taken += 1000;
    }
  });
  EXPECT_EQ(code, SyErrNoMem);
  EXPECT_LE(taken, 65536u);
  // `taken` grows after a successful call, so the bounds mean 50 to 65 blocks, which leaves room
  // for the heap's own overhead.
  EXPECT_GE(taken, 50000u);
}

TEST_F(SysTest, AllocAndFreeInALoopNeverRunsOut) {
  const uint16_t largest = SyHeapLargest();
  const int code = Trapped([] {
    for (uint32_t i = 0; i < 100000; ++i) {
      void* a = SyAlloc(static_cast<uint16_t>(1 + i % 900));
      // The two sizes cycle at different rates, up to 900 and 4000 bytes, so the holes left behind
      // keep changing: i = 900 asks for 1 and 2301 bytes.
      void* b = SyAlloc(static_cast<uint16_t>(1 + (i * 7) % 4000));
      SyFree(a);
      SyFree(b);
    }
  });
  EXPECT_EQ(code, 0);
  // The largest free block is back to its first size, so freed neighbours were joined again and no
  // fragments stayed behind.
  EXPECT_EQ(SyHeapLargest(), largest);
}

TEST_F(SysTest, LongJmpOfZeroResumesWithOneButRecordsZero) {
  volatile int resumed = -1;
  if (setjmp(SyTrap()) == 0) {
    // C's longjmp turns a value of 0 into 1, since setjmp returning 0 means the first pass. The
    // kept code still says 0, which is why Trapped reports 1 in that case.
    SyLongJmp(0);
  } else {
    resumed = 1;
  }
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(SyErrGet(), 0);
}

TEST_F(SysTest, NestedTrapsResumeInnermostFirst) {
  // Locals changed between a setjmp and its longjmp keep their values only when volatile.
  volatile int inner_seen = 0;
  volatile int outer_code = 0;
  if (setjmp(SyTrap()) == 0) {
    volatile int inner_code = 0;
    if (setjmp(SyTrap()) == 0) {
      // The jump uses up the inner trap's record, so the resumed branch must not call SyUntrap for
      // it.
      SyLongJmp(-5);
    } else {
      inner_code = SyErrGet();
    }
    inner_seen = inner_code;
    SyLongJmp(-6);  // the inner record is gone: this reaches the outer trap
  } else {
    outer_code = SyErrGet();
  }
  EXPECT_EQ(inner_seen, -5);
  EXPECT_EQ(outer_code, -6);
  SyErrSet(3);
  SyUntrap();  // empty: nothing changes
  EXPECT_EQ(SyErrGet(), 3);
}

TEST_F(SysTest, TrapThatCannotBeAllocatedRaisesToThePreviousTrap) {
  volatile int code = 0;
  if (setjmp(SyTrap()) == 0) {
    // Small blocks fill even the little gaps, leaving nowhere to put a trap record. SyTrap then
    // raises to the trap armed above instead of returning.
    while (SyTryAlloc(16) != nullptr) {}
    SyTrap();  // no room for the record
    ADD_FAILURE() << "SyTrap returned without a record";
  } else {
    code = SyErrGet();
  }
  EXPECT_EQ(code, SyErrNoMem);
}

// The code an error left stays until it is cleared, set, or a trap is armed.
TEST_F(SysTest, ErrClearForgetsTheLastError) {
  EXPECT_EQ(Trapped([] { SyLongJmp(-3); }), -3);
  EXPECT_EQ(SyErrGet(), -3);
  SyErrClear();
  EXPECT_EQ(SyErrGet(), 0);
  // A code that was set by hand is forgotten just like one left by a jump.
  SyErrSet(5);
  SyErrClear();
  EXPECT_EQ(SyErrGet(), 0);
}

TEST_F(SysTest, TrapRestoresTheMachineStackOfItsSavePoint) {
  const bus::FarPtr before = bus::Stack();
  volatile int code = 0;
  if (setjmp(SyTrap()) == 0) {
    // Stands in for calls that had pushed 200 bytes when the error struck. The jump has to put the
    // machine's stack pointer back, as longjmp knows nothing about it.
    bus::SetStack({before.seg, static_cast<uint16_t>(before.off - 200)});
    SyLongJmp(-9);
  } else {
    code = SyErrGet();
  }
  EXPECT_EQ(code, -9);
  EXPECT_EQ(bus::Stack(), before);
}

// The trap rule, where the check is built in (the sanitizers' and clang's builds): a jump
// that would leave an object undestroyed ends the run, one past an object already gone
// does not.
#ifdef ORX_TRAP_CHECK

void Keep(const std::string& text) { EXPECT_EQ(text.size(), 40u); }

// Longer than a string's own buffer, so that the string owns memory a jump would leak.
[[gnu::noinline]] void RaiseHoldingText() {
  const std::string held(40, 'x');
  SyCheckSig(nullptr, SySigWindow);
  // A use after the raise keeps the string alive across it; without one, the compiler would be
  // freer to shorten the frame's hold on it.
  Keep(held);
}

// The inner scope destroys the string before the raise, so the jump passes over a frame with
// nothing left to destroy.
[[gnu::noinline]] void RaiseAfterText() {
  {
    const std::string gone(40, 'x');
    Keep(gone);
  }
  SyCheckSig(nullptr, SySigWindow);
}

TEST_F(SysTest, TrapCheckRefusesAJumpOverAnObjectToDestroy) {
  EXPECT_EQ(Trapped(RaiseAfterText), SyErrBadSig);
  // Once an inner trap has been used, a second jump from the same body must still reach the outer
  // one and pass the check.
  EXPECT_EQ(Trapped([] {
              Trapped(RaiseAfterText);
              SyLongJmp(-7);
            }),
            -7);
  // The check ends the process, so this runs in a child process and matches what it prints.
  EXPECT_DEATH(Trapped(RaiseHoldingText), "jumps to its trap over a frame that holds an object");
}

#else

TEST_F(SysTest, TrapCheckRefusesAJumpOverAnObjectToDestroy) {
  GTEST_SKIP() << "built without the trap check (ORX_TRAP_CHECK)";
}

#endif

// The untrapped path ------------------------------------------------------------------

std::vector<std::string> events;
// Takes down the text printed so far; "term:" with nothing after it shows that the hook ran before
// the message.
void TermHook() { events.push_back("term:" + tty_text); }
void ExitHook() { events.push_back("exit"); }
// Called after the number is printed and before the closing bracket, so " extra" lands inside the
// brackets.
void ErrText(int16_t code) {
  events.push_back("text " + std::to_string(code));
  SyTtyPuts(" extra");
}
// Notes the call before raising, so a second run of the hook would show up as a second entry.
void FailingTermHook() {
  events.push_back("term");
  SyCheckSig(nullptr, SySigWindow);
}

TEST_F(SysTest, UntrappedErrorRunsHooksThenPrintsAndExitsWithLowByte) {
  events.clear();
  SySetTermHook(TermHook);
  SySetExitHook(ExitHook);
  SySetErrTextHook(ErrText);
  const pc::RunResult result = RunProgram([] { SyCheckSig(nullptr, SySigWindow); });
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(tty_text, "Untrapped error : SyLongJmp (-257 extra)\n\r");
  EXPECT_EQ(events, (std::vector<std::string>{"term:", "exit", "text -257"}));
}

TEST_F(SysTest, ExhaustedHeapEndsWithReturnCode254) {
  const pc::RunResult result = RunProgram([] {
    for (;;) SyAlloc(4096);
  });
  // -258 is 0xFEFE, whose low byte is 254.
  EXPECT_EQ(result.status, 254);
  EXPECT_EQ(tty_text, "Untrapped error : SyLongJmp (-258)\n\r");
}

TEST_F(SysTest, ErrorInsideTheTermHookPrintsItsOwnMessageWithoutRunningItAgain) {
  events.clear();
  SySetTermHook(FailingTermHook);
  const pc::RunResult result = RunProgram([] { SyLongJmp(-1000); });
  EXPECT_EQ(events, (std::vector<std::string>{"term"}));
  EXPECT_EQ(tty_text, "Untrapped error : SyLongJmp (-257)\n\r");
  // The status too belongs to the hook's error, -257. The first one, -1000 or 0xFC18, would have
  // given 24.
  EXPECT_EQ(result.status, 255);
}

TEST_F(SysTest, TtyPutcWritesWithAttribute70hThenTeletypes) {
  struct Call {
    uint16_t ax, bx, cx;
  };
  // Static because the handler must convert to a plain function pointer, which a lambda with
  // captures cannot do.
  static std::vector<Call> calls;
  calls.clear();
  // The fixture's recorder comes off first, and the new hook takes its place in video_hook_.
  SyIsrUnhook(video_hook_);
  video_hook_ = SyIsrHook(0x10, [](RegBlock* r) -> uint16_t {
    calls.push_back({r->ax, r->bx, r->cx});
    return 0;
  });
  SyTtyPutc('A');
  SyTtyPutc('\n');
  SyTtyPutc('\t');
  // Two calls for 'A', one for the line feed and two for the tab.
  ASSERT_EQ(calls.size(), 5u);
  // Function 09h writes the character with its attribute but leaves the cursor; the teletype call
  // that follows moves it on.
  EXPECT_EQ(calls[0].ax, 0x0941);
  EXPECT_EQ(calls[0].bx, 0x0070);
  EXPECT_EQ(calls[0].cx, 1);
  EXPECT_EQ(calls[1].ax, 0x0E41);
  EXPECT_EQ(calls[1].bx, 0x0070);
  EXPECT_EQ(calls[2].ax, 0x0E0A);  // line feed: teletype only
  EXPECT_EQ(calls[3].ax, 0x0909);  // a tab is written as a character first
  EXPECT_EQ(calls[4].ax, 0x0E09);
}

}  // namespace
