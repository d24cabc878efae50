// Tick timers: deadlines to a hundredth of a second on the DOS clock.
#include "arith.h"
#include "sy_err.h"
#include "sy_sound.h"
#include "tm.h"

namespace {

int32_t DeadlineSeconds(const TickTimer* t) {
  return static_cast<int32_t>(uint32_t{t->seconds_hi} << 16 | t->seconds_lo);
}

}  // namespace

TickTimer* SyTimerNew(int32_t hundredths) {
  auto* t = static_cast<TickTimer*>(SyAlloc(sizeof(TickTimer)));
  t->signature = SySigTimer;
  SyTimerSet(t, hundredths);
  return t;
}

// The deadline is epoch seconds, not a time of day, so a timer set before midnight runs out
// after it.
void SyTimerSet(TickTimer* timer, int32_t hundredths) {
  SyCheckSig(timer, SySigTimer);
  const EpochSeconds now = TmNow();
  const int32_t total = Add32(TmHundredths(), hundredths);
  // Floor division keeps the hundredths within 0 to 99 for a deadline in the past too.
  int32_t seconds = total / 100;
  int32_t rest = total % 100;
  if (rest < 0) {
    rest += 100;
    --seconds;
  }
  const auto deadline = static_cast<uint32_t>(Add32(now, seconds));
  timer->seconds_lo = static_cast<uint16_t>(deadline);
  timer->seconds_hi = static_cast<uint16_t>(deadline >> 16);
  timer->hundredths = static_cast<uint16_t>(rest);
}

int32_t SyTimerElapsed(const TickTimer* timer) {
  const EpochSeconds now = TmNow();
  return Add32(Mul32(Sub32(now, DeadlineSeconds(timer)), 100),
               TmHundredths() - int32_t{timer->hundredths});
}

int32_t SyTimerLeft(const TickTimer* timer) {
  const int32_t elapsed = SyTimerElapsed(timer);
  return elapsed < 0 ? Neg32(elapsed) : 0;
}

void SyTimerFree(TickTimer* timer) {
  SyCheckSig(timer, SySigTimer);
  timer->signature = SyTimerDead;
  SyFree(timer);
}
