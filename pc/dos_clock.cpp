#include "dos_clock.h"

#include <chrono>

namespace pc {
namespace {

constexpr int64_t kSecondUs = 1'000'000;

// Microseconds from the start of a second to the start of its tick `k`, rounded up, so that
// the start of a tick lies within that tick.
int64_t TickOffsetUs(int64_t k) {
  return (k * kTickCount * kSecondUs + kPitClockHz - 1) / kPitClockHz;
}

// Splits `micros` into the start of its second and the microseconds since, for times before
// 1970 too.
void SplitSecond(int64_t micros, int64_t& second_us, int64_t& within_us) {
  within_us = micros % kSecondUs;
  if (within_us < 0) within_us += kSecondUs;
  second_us = micros - within_us;
}

// The tick within the second that `within_us` falls in: 0 to 18, the last one shorter.
int64_t TickWithin(int64_t within_us) {
  int64_t k = within_us * kPitClockHz / (kTickCount * kSecondUs);
  if (TickOffsetUs(k) > within_us) --k;  // the rounded-up start lies after this microsecond
  return k;
}

}  // namespace

int64_t MicrosFromLocal(const LocalTime& t) {
  using namespace std::chrono;
  const sys_days day = year_month_day{year{t.year}, month{t.month}, std::chrono::day{t.day}};
  const int64_t days = day.time_since_epoch().count();
  return ((days * 24 + t.hour) * 60 + t.minute) * 60 * kSecondUs + int64_t{t.second} * kSecondUs +
         int64_t{t.hundredths} * 10'000;
}

LocalTime LocalFromMicros(int64_t micros) {
  using namespace std::chrono;
  constexpr int64_t kDay = 86'400 * kSecondUs;
  int64_t days = micros / kDay;
  int64_t rest = micros % kDay;
  if (rest < 0) {
    rest += kDay;
    --days;
  }
  const sys_days day{std::chrono::days{days}};
  const year_month_day ymd{day};
  LocalTime t;
  t.year = static_cast<int16_t>(static_cast<int>(ymd.year()));
  t.month = static_cast<uint8_t>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<uint8_t>(static_cast<unsigned>(ymd.day()));
  t.weekday = static_cast<uint8_t>(weekday{day}.c_encoding());
  t.hour = static_cast<uint8_t>(rest / 3'600'000'000);
  t.minute = static_cast<uint8_t>(rest / 60'000'000 % 60);
  t.second = static_cast<uint8_t>(rest / kSecondUs % 60);
  t.hundredths = static_cast<uint8_t>(rest / 10'000 % 100);
  return t;
}

int64_t TickStartMicros(int64_t micros) {
  int64_t second_us = 0, within_us = 0;
  SplitSecond(micros, second_us, within_us);
  return second_us + TickOffsetUs(TickWithin(within_us));
}

int64_t NextTickMicros(int64_t micros) {
  int64_t second_us = 0, within_us = 0;
  SplitSecond(micros, second_us, within_us);
  const int64_t next = TickOffsetUs(TickWithin(within_us) + 1);
  return second_us + (next >= kSecondUs ? kSecondUs : next);
}

}  // namespace pc
