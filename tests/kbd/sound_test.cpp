// Speaker tones through channel 2, the beep, delays and tick timers on the DOS clock.
#include <cmath>

#include "machine_fixture.h"
#include "speaker.h"
#include "sy_dos.h"
#include "sy_sound.h"
#include "tm.h"
#include "trapped.h"

namespace {

// Durations are measured against the DOS clock, which may move in steps of the timer tick
// (about 5.5 hundredths): the tests bound them by the DOS clock's own readings, and by the
// host's clock only loosely.
class SoundTest : public MachineTest {
 protected:
  // The DOS clock in hundredths since the epoch.
  static int64_t DosNow() {
    const EpochSeconds s = TmNow();
    return int64_t{s} * 100 + TmHundredths();
  }
  // Microseconds of the host's clock between the first tone change and the next.
  int64_t ToneLength(size_t first = 0) const {
    return host.tones().at(first + 1).at_us - host.tones().at(first).at_us;
  }
};

TEST_F(SoundTest, DivisorFromTheLibrarysConstantAndTheLowestToneBelow21) {
  struct Case {
    uint16_t frequency;
    uint16_t divisor;
  } cases[] = {{1000, 1331}, {600, 2218}, {21, 63380}, {20, 65535}, {0, 65535}, {65535, 20}};
  for (const Case& c : cases) {
    SySound(c.frequency, 1);
    EXPECT_EQ(machine.speaker().divisor(), c.divisor) << c.frequency;
  }
}

TEST_F(SoundTest, ToneSoundsForItsDurationAndLeavesPort61hExactlyAsFound) {
  SyOutPort(0x61, 0x30);  // bits that belong to others, speaker off
  const int64_t start = DosNow();
  SySound(1000, 5);
  EXPECT_GE(DosNow() - start, 5);
  ASSERT_EQ(host.tones().size(), 2u);
  EXPECT_NEAR(host.tones()[0].frequency_hz, pc::kPitHz / 1331, 1e-9);  // near 896 Hz
  EXPECT_EQ(host.tones()[1].frequency_hz, 0.0);
  EXPECT_GT(ToneLength(), 0);
  EXPECT_LT(ToneLength(), 200'000);  // a clock step or two at most
  EXPECT_EQ(SyInPort(0x61), 0x30);
}

TEST_F(SoundTest, ZeroDurationSwitchesOnAndOffAtOnce) {
  SySound(1000, 0);
  ASSERT_EQ(host.tones().size(), 2u);
  EXPECT_EQ(ToneLength(), 0);
  EXPECT_EQ(machine.speaker().frequency_hz(), 0.0);
}

TEST_F(SoundTest, BeepPausesAHundredthThenSoundsTheNominal600) {
  const int64_t start_us = host.now_us();
  const int64_t start = DosNow();
  SyBeep();
  EXPECT_GE(DosNow() - start, 2);
  ASSERT_EQ(host.tones().size(), 2u);
  EXPECT_GT(host.tones()[0].at_us - start_us, 0);  // the pause comes first
  EXPECT_EQ(machine.speaker().divisor(), 2218);
  EXPECT_GT(ToneLength(), 0);
}

TEST_F(SoundTest, DelayOfNothingOrLessReturnsWithoutReadingTheClock) {
  for (int16_t n : {int16_t{0}, int16_t{-5}, int16_t{-32768}}) {
    const int64_t before = host.now_us();
    SyDelay(n);
    EXPECT_EQ(host.now_us(), before) << n;  // every reading of the clock moves it
  }
}

TEST_F(SoundTest, DelayWaitsAtLeastItsTime) {
  const int64_t start_us = host.now_us();
  const int64_t start = DosNow();
  SyDelay(30);
  EXPECT_GE(DosNow() - start, 30);
  EXPECT_GT(host.now_us() - start_us, 240'000);
  EXPECT_LT(host.now_us() - start_us, 500'000);
}

TEST_F(SoundTest, TimerCountsDownToZeroAndElapsedGoesOnPastTheDeadline) {
  TickTimer* t = SyTimerNew(150);
  EXPECT_EQ(t->signature, SySigTimer);
  const int32_t left = SyTimerLeft(t);
  EXPECT_GT(left, 100);
  EXPECT_LE(left, 150);
  EXPECT_LT(SyTimerElapsed(t), 0);
  host.Advance(2'000'000);
  EXPECT_EQ(SyTimerLeft(t), 0);
  const int32_t elapsed = SyTimerElapsed(t);
  EXPECT_GE(elapsed, 40);
  EXPECT_LT(elapsed, 70);
  SyTimerSet(t, 1000);  // set again from now
  EXPECT_GT(SyTimerLeft(t), 950);
  SyTimerFree(t);
}

TEST_F(SoundTest, TimerSetBeforeMidnightRunsOutAfterIt) {
  host.SetTime(2026, 12, 31, 23, 59, 59, 80);
  TickTimer* t = SyTimerNew(50);
  EXPECT_LT(t->hundredths, 100);
  const int32_t left = SyTimerLeft(t);
  EXPECT_GT(left, 0);
  EXPECT_LE(left, 50);
  host.Advance(1'000'000);  // now in the new year
  EXPECT_EQ(SyTimerLeft(t), 0);
  EXPECT_GE(SyTimerElapsed(t), 40);
  EXPECT_LT(SyTimerElapsed(t), 80);
  SyTimerFree(t);
}

TEST_F(SoundTest, FreedTimerIsMarkedAndRefusedBySetAndFree) {
  TickTimer* t = SyTimerNew(10);
  SyTimerFree(t);
  // The record lies in the machine's heap, so reading it after the free is well defined.
  EXPECT_EQ(t->signature, SyTimerDead);
  EXPECT_EQ(Trapped([&] { SyTimerSet(t, 5); }), SyErrBadSig);
  EXPECT_EQ(Trapped([&] { SyTimerFree(t); }), SyErrBadSig);
  EXPECT_EQ(Trapped([] { SyTimerSet(nullptr, 5); }), SyErrBadSig);
}

}  // namespace
