#include "clock.h"

#include <chrono>
#include <ctime>

namespace pc {

LocalTime SystemLocalTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  LocalTime t;
  t.year = static_cast<int16_t>(local.tm_year + 1900);
  t.month = static_cast<uint8_t>(local.tm_mon + 1);
  t.day = static_cast<uint8_t>(local.tm_mday);
  t.hour = static_cast<uint8_t>(local.tm_hour);
  t.minute = static_cast<uint8_t>(local.tm_min);
  t.second = static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);  // no leap second in DOS
  t.hundredths = static_cast<uint8_t>(now.tv_nsec / 10'000'000);
  t.weekday = static_cast<uint8_t>(local.tm_wday);
  return t;
}

uint64_t SystemMonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(now.tv_nsec);
}

int64_t MicrosFromLocal(const LocalTime& t) {
  using namespace std::chrono;
  const sys_days day = year_month_day{year{t.year}, month{t.month}, std::chrono::day{t.day}};
  const int64_t days = day.time_since_epoch().count();
  return ((days * 24 + t.hour) * 60 + t.minute) * 60'000'000 + int64_t{t.second} * 1'000'000 +
         int64_t{t.hundredths} * 10'000;
}

LocalTime LocalFromMicros(int64_t micros) {
  using namespace std::chrono;
  constexpr int64_t kDay = 86'400'000'000;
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
  t.second = static_cast<uint8_t>(rest / 1'000'000 % 60);
  t.hundredths = static_cast<uint8_t>(rest / 10'000 % 100);
  return t;
}

}  // namespace pc
