// Key words to KeyCodes, the fetch hook's road from DOS standard input to the BIOS, the
// filters, the BIOS operations and the idle hooks.
#include <string>

#include "kb.h"
#include "kb_state.h"
#include "machine_fixture.h"
#include "tm.h"

namespace {

class KbTest : public MachineTest {
 protected:
  void TearDown() override { KbResetState(); }
};

TEST(KbTranslate, EveryTableAndItsBorders) {
  struct Case {
    uint16_t word;
    KeyCode code;
  } cases[] = {
      {0x3B00, 513},   {0x4400, 522},   {0x5400, 523},   {0x6700, 542},
      {0x7100, 552},                                      // F keys; Ctrl-F10 is 200h + 30
      {0x1000, 0x451}, {0x3200, 0x44D}, {0x2000, 0x444},  // Alt Q, M, D (filler)
      {0x1A00, 0x420}, {0x2B00, 0x420},                   // Alt [ and backslash
      {0x7800, 0x431}, {0x8100, 0x430}, {0x8200, 0x42D}, {0x8300, 0x43D},  // Alt 1, 0, -, =
      {0x4A2D, 773},   {0x0C2D, 45},    {0x4E2B, 774},   {0x0D2B, 43},
      {0x372A, 772},   {0x092A, 42},                    // grey and top row
      {0x0300, 0},     {0x0000, 775},   {0x0F00, 276},  // Ctrl-2, empty, Shift-Tab
      {0x4700, 263},   {0x4F00, 257},   {0x4B00, 260},   {0x4D00, 262},
      {0x5200, 769},   {0x5300, 770},   {0x7200, 771},   {0x7300, 270},
      {0x8400, 275},   {0x4800, 264},   {0x4900, 265},   {0x5000, 258},
      {0x5100, 259},   {0x7400, 272},   {0x7500, 267},   {0x7600, 269},  // cursor and editing
      {0x4C00, 0},     {0x8500, 0},     {0x3300, 0},     {0x7700, 273},  // unlisted, Ctrl-Home
      {0x011B, 27},    {0x1C0D, 13},    {0x0E08, 8},     {0x1E61, 97},
      {0x00E0, 224},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KbTranslate(c.word), c.code) << std::hex << c.word;
  }
}

TEST(KbTranslate, EscOptionChangesOnlyEsc) {
  EXPECT_EQ(KbSetEscCode(1), 1);
  EXPECT_EQ(KbTranslate(0x011B), 512);
  EXPECT_EQ(KbTranslate(0x4A2D), 773);
  EXPECT_EQ(KbTranslate(0x1E61), 97);
  EXPECT_EQ(KbSetEscCode(0), 0);
  EXPECT_EQ(KbTranslate(0x011B), 27);
}

TEST_F(KbTest, GetKeySwallowsKeysThatTranslateToNothing) {
  host.Key(0x0300);  // Ctrl-2
  host.Key(0x8500);  // not in any table
  host.Key(0x3B00);
  EXPECT_EQ(KbGetKey(), 513);
  EXPECT_EQ(KbHit(), 0);
}

const KeyCode scripted[] = {0, 0, 'k', 0, 513};
int fetched = 0;
KeyCode FetchScripted() { return scripted[fetched++ % 5]; }
int16_t AlwaysReady() { return 1; }

class KbFetch : public ::testing::Test {
 protected:
  void SetUp() override { fetched = 0; }
  void TearDown() override { KbResetState(); }
};

TEST_F(KbFetch, GetKeyReadsThroughTheHooksSetAndSkipsZeros) {
  KbSetFetch(FetchScripted, AlwaysReady);
  EXPECT_EQ(KbHit(), 1);
  EXPECT_EQ(KbGetKey(), 'k');
  EXPECT_EQ(KbGetKey(), 513);
  EXPECT_EQ(fetched, 5);
}

KeyCode ShiftLetters(KeyCode k) { return k >= 'a' && k <= 'z' ? KeyCode(k - 32) : k; }
KeyCode DropX(KeyCode k) { return k == 'X' ? 0 : k; }
int second_filter_calls = 0;
KeyCode CountAndPass(KeyCode k) {
  ++second_filter_calls;
  return k;
}

TEST_F(KbTest, FirstFilterFeedsTheSecondAndZeroRemovesAKey) {
  second_filter_calls = 0;
  KbFilterFn up_and_drop = [](KeyCode k) { return DropX(ShiftLetters(k)); };
  EXPECT_EQ(KbSetFilter(up_and_drop), nullptr);
  EXPECT_EQ(KbSetFilter2(CountAndPass), CountAndPass);
  host.Type("xb");
  EXPECT_EQ(KbGetKey(), 'B');
  EXPECT_EQ(second_filter_calls, 1);  // the removed 'x' never reached it
  EXPECT_EQ(KbSetFilter(nullptr), up_and_drop);
  EXPECT_EQ(KbSetFilter2(nullptr), nullptr);
}

TEST_F(KbTest, RedirectedInputIsTypedFirstThenTheKeyboardForGood) {
  host.SetStdin(
      std::string("abc\r\n\x1a"
                  "zz",
                  8));
  host.Key(0x4400);
  EXPECT_EQ(KbHit(), 1);  // standard input has a byte
  for (int want : {97, 98, 99, 13}) EXPECT_EQ(KbGetKey(), want);
  EXPECT_EQ(KbGetKey(), 522);  // Ctrl-Z: on to the BIOS, the bytes after it never read
  EXPECT_EQ(KbHit(), 0);       // asks the BIOS now, though "zz" is still unread
}

TEST_F(KbTest, RedirectedInputGivesExtendedKeysAsTwoReadsAndGreyMinusAsMinus) {
  host.SetStdin(std::string("\0\x3b-\x1b", 4));
  EXPECT_EQ(KbGetKey(), 513);
  EXPECT_EQ(KbGetKey(), 45);
  KbSetEscCode(1);
  EXPECT_EQ(KbGetKey(), 512);
}

TEST_F(KbTest, InputThatRunsDryWithoutCtrlZAlsoSwitches) {
  host.SetStdin("q");
  host.Key(0x1E61);
  EXPECT_EQ(KbGetKey(), 'q');
  EXPECT_EQ(KbGetKey(), 'a');
}

TEST_F(KbTest, PeekLeavesTheKeyAndPollAndEscPressedTakeIt) {
  EXPECT_EQ(KbPeekBios(), -1);
  EXPECT_EQ(KbReadyBios(), 0);
  EXPECT_EQ(KbPollBios(), -1);
  EXPECT_EQ(KbBios(0x01), 0xFFFF);
  host.Key(0x3B00);
  host.Key(0x011B);
  host.Key(0x1E61);
  EXPECT_EQ(KbPeekBios(), 513);
  EXPECT_EQ(KbPeekBios(), 513);
  EXPECT_EQ(KbBios(0x01), 0x3B00);
  EXPECT_EQ(KbReadyBios(), 1);
  EXPECT_EQ(KbReadBios(), 513);
  EXPECT_EQ(KbEscPressed(), 1);
  EXPECT_EQ(KbEscPressed(), 0);  // 'a' was not Esc, and it is gone
  EXPECT_EQ(KbReadyBios(), 0);
}

TEST_F(KbTest, ReadAndPollPassTheEmptyTranslationThrough) {
  host.Key(0x0300);
  host.Key(0x0300);
  EXPECT_EQ(KbReadBios(), 0);
  EXPECT_EQ(KbPollBios(), 0);
}

TEST_F(KbTest, FlushDropsEveryWaitingKey) {
  host.Type("hello");
  KbFlush();
  EXPECT_EQ(KbReadyBios(), 0);
  KbFlush();  // an empty buffer is no wait
}

TEST_F(KbTest, ShiftStateIsTheDataAreaByte) {
  bus::Poke8(0x40, 0x17, 0x83);
  EXPECT_EQ(KbShiftState(), 0x83);
  EXPECT_EQ(KbShiftState() & KbInsertLock, KbInsertLock);
}

std::string trace;
int predicate_calls = 0;
int true_from_call = 0;
int16_t Predicate() { return ++predicate_calls >= true_from_call ? 1 : 0; }
template <char Table, int Slot>
void Hook() {
  trace += Table;
  trace += static_cast<char>('0' + Slot);
  trace += ' ';
}

class KbIdle : public ::testing::Test {
 protected:
  void SetUp() override {
    trace.clear();
    predicate_calls = 0;
    true_from_call = 0;
  }
  void TearDown() override { KbResetState(); }
};

TEST_F(KbIdle, EachStepAsksThriceAndRunsEachSlotOnceWrappingAfterNine) {
  KbSetIdle1(0, Hook<'A', 0>);
  KbSetIdle1(1, Hook<'A', 1>);
  KbSetIdle1(9, Hook<'A', 9>);
  KbSetIdle2(0, Hook<'B', 0>);
  KbSetIdle2(1, Hook<'B', 1>);
  true_from_call = 3 * 11 + 3;  // eleven whole steps, then the third question of step 12
  KbIdleWait(Predicate);
  EXPECT_EQ(trace, "A0 B0 A1 B1 A9 A0 B0 A1 ");
  EXPECT_EQ(predicate_calls, 36);
}

TEST_F(KbIdle, ATruePredicateRunsNoHook) {
  KbSetIdle1(0, Hook<'A', 0>);
  true_from_call = 1;
  KbIdleWait(Predicate);
  EXPECT_EQ(trace, "");
}

TEST_F(KbIdle, SlotsOutsideTheTablesStoreNothing) {
  EXPECT_EQ(KbSetIdle1(3, Hook<'A', 3>), nullptr);
  EXPECT_EQ(KbSetIdle1(3, Hook<'A', 4>), (Hook<'A', 3>));
  for (int16_t slot : {int16_t{-1}, int16_t{10}, int16_t{32767}}) {
    EXPECT_EQ(KbSetIdle1(slot, Hook<'X', 0>), nullptr);
    EXPECT_EQ(KbSetIdle2(slot, Hook<'X', 0>), nullptr);
  }
  EXPECT_EQ(KbSetIdle1(3, nullptr), (Hook<'A', 4>));
  true_from_call = 4;
  KbIdleWait(Predicate);
  EXPECT_EQ(trace, "");  // no X hook landed in any slot
}

int idle_runs = 0;
// Reads the clock, as a clock display would, so that the scripted key comes due.
void CountIdle() {
  ++idle_runs;
  TmNow();
}

TEST_F(KbTest, ReadBiosRunsTheIdleHooksWhileItWaits) {
  KbSetIdle1(0, CountIdle);
  host.Key(0x1C0D, 300'000);
  EXPECT_EQ(KbGetKey(), 13);
  EXPECT_GT(idle_runs, 0);
}

}  // namespace
