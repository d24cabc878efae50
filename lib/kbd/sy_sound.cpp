// The speaker through channel 2 of the interval timer, the error beep and delays.
#include "sy_sound.h"
#include "sy_dos.h"

namespace {

constexpr uint16_t kTimerMode = 0x43;
constexpr uint16_t kTimerChannel2 = 0x42;
constexpr uint16_t kSystemControl = 0x61;
// Channel 2, low byte then high byte, mode 3 (square wave), binary count.
constexpr uint8_t kSquareWave = 0xB6;
// Gate of channel 2 (bit 0) and the speaker data line (bit 1).
constexpr uint8_t kSpeakerOn = 0x03;

// The library's own constant, not the timer's 1193182 Hz: every tone sounds about 0.8965
// times its nominal frequency (1000 near 896 Hz), and the divisors it programs stay as they
// always were.
constexpr uint32_t kToneClock = 1331000;
constexpr uint16_t kLowestDivisor = 0xFFFF;
constexpr uint16_t kLowestFrequency = 21;  // 1331000 / 21 still fits 16 bits

}  // namespace

void SySound(uint16_t frequency, int16_t duration) {
  const uint16_t divisor =
      frequency < kLowestFrequency ? kLowestDivisor : static_cast<uint16_t>(kToneClock / frequency);
  SyOutPort(kTimerMode, kSquareWave);
  SyOutPort(kTimerChannel2, static_cast<uint8_t>(divisor));
  SyOutPort(kTimerChannel2, static_cast<uint8_t>(divisor >> 8));
  // The other bits of port 61h belong to the rest of the machine (parity checks, the
  // keyboard); the value read is written back whole, so the speaker ends as it was found.
  const uint8_t was = SyInPort(kSystemControl);
  SyOutPort(kSystemControl, static_cast<uint8_t>(was | kSpeakerOn));
  SyDelay(duration);
  SyOutPort(kSystemControl, was);
}

void SyBeep() {
  SyDelay(1);
  SySound(600, 1);
}

void SyDelay(int16_t hundredths) {
  if (hundredths <= 0) return;
  TickTimer* t = SyTimerNew(hundredths);
  while (SyTimerLeft(t) != 0) {}
  SyTimerFree(t);
}
