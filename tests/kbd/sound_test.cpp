// Speaker tones through channel 2, the beep, delays and tick timers on the DOS clock.
#include <cmath>

#include "kbd_fixture.h"
#include "speaker.h"
#include "sy_dos.h"
#include "sy_sound.h"

namespace {

class SoundTest : public MachineTest {
 protected:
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
  SySound(1000, 5);
  ASSERT_EQ(host.tones().size(), 2u);
  EXPECT_NEAR(host.tones()[0].frequency_hz, pc::kPitHz / 1331, 1e-9);  // near 896 Hz
  EXPECT_EQ(host.tones()[1].frequency_hz, 0.0);
  EXPECT_GE(ToneLength(), 50'000);
  EXPECT_LT(ToneLength(), 200'000);  // a clock step or two late at most
  EXPECT_EQ(SyInPort(0x61), 0x30);
}

TEST_F(SoundTest, ZeroDurationSwitchesOnAndOffAtOnce) {
  SySound(1000, 0);
  ASSERT_EQ(host.tones().size(), 2u);
  EXPECT_EQ(ToneLength(), 0);
  EXPECT_EQ(machine.speaker().frequency_hz(), 0.0);
}

TEST_F(SoundTest, BeepPausesAHundredthThenSoundsTheNominal600) {
  const int64_t start = host.now_us();
  SyBeep();
  ASSERT_EQ(host.tones().size(), 2u);
  EXPECT_GE(host.tones()[0].at_us - start, 10'000);
  EXPECT_EQ(machine.speaker().divisor(), 2218);
  EXPECT_GE(ToneLength(), 10'000);
}

TEST_F(SoundTest, DelayOfNothingOrLessReturnsWithoutReadingTheClock) {
  for (int16_t n : {int16_t{0}, int16_t{-5}, int16_t{-32768}}) {
    const int64_t before = host.now_us();
    SyDelay(n);
    EXPECT_EQ(host.now_us(), before) << n;  // every reading of the clock moves it
  }
}

TEST_F(SoundTest, DelayWaitsAtLeastItsTime) {
  const int64_t start = host.now_us();
  SyDelay(30);
  EXPECT_GE(host.now_us() - start, 300'000);
  EXPECT_LT(host.now_us() - start, 500'000);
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
  EXPECT_GE(elapsed, 50);
  EXPECT_LT(elapsed, 70);
  SyTimerSet(t, 1000);  // set again from now
  EXPECT_GT(SyTimerLeft(t), 950);
  SyTimerFree(t);
}

TEST_F(SoundTest, TimerSetBeforeMidnightRunsOutAfterIt) {
  host.SetTime(2026, 12, 31, 23, 59, 59, 80);
  TickTimer* t = SyTimerNew(50);
  EXPECT_EQ(t->hundredths < 100, true);
  const int32_t left = SyTimerLeft(t);
  EXPECT_GT(left, 0);
  EXPECT_LE(left, 50);
  host.Advance(1'000'000);  // now in the new year
  EXPECT_EQ(SyTimerLeft(t), 0);
  EXPECT_GE(SyTimerElapsed(t), 50);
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
