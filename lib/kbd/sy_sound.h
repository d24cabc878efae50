// The speaker, the short error beep, delays and tick timers, measured against the DOS clock
// in hundredths of a second.
#pragma once

#include <cstdint>

// A deadline to a hundredth of a second: epoch seconds and the hundredth within them.
struct TickTimer {
  uint16_t signature;  // SySigTimer while alive, ADDEh once freed
  uint16_t seconds_lo;
  uint16_t seconds_hi;
  uint16_t hundredths;  // 0 to 99
};
static_assert(sizeof(TickTimer) == 8);

inline constexpr uint16_t SyTimerDead = 0xADDE;

// A square wave from channel 2 of the interval timer for `duration` hundredths; returns when
// it is over, with port 61h as it was found. Frequencies below 21 give the lowest tone.
void SySound(uint16_t frequency, int16_t duration);
// A hundredth's pause, then the nominal 600 tone for a hundredth.
void SyBeep();
// Busy-waits `hundredths` (nothing for 0 or less).
void SyDelay(int16_t hundredths);

TickTimer* SyTimerNew(int32_t hundredths);
void SyTimerSet(TickTimer* timer, int32_t hundredths);
// Hundredths until the deadline, 0 once it has passed.
int32_t SyTimerLeft(const TickTimer* timer);
// Hundredths since the deadline, negative before it.
int32_t SyTimerElapsed(const TickTimer* timer);
void SyTimerFree(TickTimer* timer);
