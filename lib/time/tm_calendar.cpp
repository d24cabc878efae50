// Epoch seconds, the calendar and the DOS clock.
#include "arith.h"
#include "sy_dos.h"
#include "tm.h"
#include "tm_state.h"

namespace timelib {

State state;

}  // namespace timelib

void TmResetState() { timelib::state = timelib::State{}; }

namespace {

constexpr int16_t kDaysBefore[14] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

constexpr int32_t kFourYears = 126230400;  // seconds in 1,461 days

}  // namespace

int16_t TmDaysBefore(int16_t month, int16_t year) {
  if (month < 1 || month > 13) return 0;  // no table entry; the caller's status says why
  return static_cast<int16_t>(kDaysBefore[month] + (month >= 3 && year % 4 == 0 ? 1 : 0));
}

int16_t TmDaysInMonth(int16_t month, int16_t year) {
  return static_cast<int16_t>(TmDaysBefore(static_cast<int16_t>(month + 1), year) -
                              TmDaysBefore(month, year));
}

EpochSeconds TmMake(int16_t year, int16_t month, int16_t day, int16_t hour, int16_t minute,
                    int16_t second) {
  int32_t y;
  bool accepted = true;
  if (year >= 1902 && year <= 2037) {
    y = year - 1970;
  } else if (year >= 2 && year <= 137) {
    y = year - 70;
  } else if (year >= 0 && year <= 1) {
    y = year + 30;
  } else {
    timelib::state.status = 1;
    accepted = false;
    y = 0;
    year = 1970;
  }
  if (accepted) {
    if (month < 1 || month > 12) {
      timelib::state.status = 2;
    } else if (day < 1 || day > TmDaysInMonth(month, year)) {
      timelib::state.status = 3;
    } else if (hour < 0 || hour > 23) {
      timelib::state.status = 4;
    } else if (minute < 0 || minute > 59) {
      timelib::state.status = 5;
    } else if (second < 0 || second > 59) {
      timelib::state.status = 6;
    } else {
      timelib::state.status = 0;
    }
  }
  // Fields out of range carry into the next unit; the arithmetic wraps in 32 bits.
  const int32_t days =
      Add32(Add32(365 * y, (y + 1969) / 4 - 492), TmDaysBefore(month, year) + day - 1);
  int32_t t = Add32(Mul32(days, 24), hour);
  t = Add32(Add32(Mul32(t, 60), minute), timelib::state.zone_minutes);
  return Add32(Mul32(t, 60), second);
}

void TmSplit(EpochSeconds t, int16_t* year, int16_t* month, int16_t* day, int16_t* hour,
             int16_t* minute, int16_t* second) {
  const int32_t s = Sub32(t, 60 * int32_t{timelib::state.zone_minutes});
  int32_t q = s / kFourYears;
  int32_t r = s % kFourYears;
  if (r < 0) {
    r += kFourYears;
    --q;
  }
  const auto sec = static_cast<int16_t>(r % 60);
  r /= 60;
  const auto min = static_cast<int16_t>(r % 60);
  r /= 60;
  const auto hr = static_cast<int16_t>(r % 24);
  auto d = static_cast<int16_t>(r / 24);
  auto y = static_cast<int16_t>(1970 + 4 * q);
  while (d >= TmDaysBefore(13, y)) {
    d = static_cast<int16_t>(d - TmDaysBefore(13, y));
    ++y;
  }
  int16_t m = 12;
  while (m > 1 && TmDaysBefore(m, y) > d) --m;
  if (year != nullptr) *year = y;
  if (month != nullptr) *month = m;
  if (day != nullptr) *day = static_cast<int16_t>(d - TmDaysBefore(m, y) + 1);
  if (hour != nullptr) *hour = hr;
  if (minute != nullptr) *minute = min;
  if (second != nullptr) *second = sec;
}

int16_t TmWeekday(EpochSeconds t) {
  const int64_t local = int64_t{t} - 60 * int64_t{timelib::state.zone_minutes};
  int64_t d = local / 86400;
  if (local % 86400 < 0) --d;
  return static_cast<int16_t>(((d + 4) % 7 + 7) % 7);
}

void TmGetDate(int16_t* year, int16_t* month, int16_t* day) {
  RegBlock regs;
  regs.ax = 0x2A00;
  SyDos(&regs);
  *year = static_cast<int16_t>(regs.cx);
  *month = bus::Hi(regs.dx);
  *day = bus::Lo(regs.dx);
}

void TmGetTime(int16_t* hour, int16_t* minute, int16_t* second, int16_t* hundredth) {
  RegBlock regs;
  regs.ax = 0x2C00;
  SyDos(&regs);
  *hour = bus::Hi(regs.cx);
  *minute = bus::Lo(regs.cx);
  *second = bus::Hi(regs.dx);
  *hundredth = bus::Lo(regs.dx);
}

// The date is read before the time. Should the day change between the two readings, the
// date read first belongs to the day before the time: both are read again, so that a read
// at midnight is never a whole day out.
EpochSeconds TmNow() {
  int16_t y, mo, d, h, mi, s, hs;
  TmGetDate(&y, &mo, &d);
  TmGetTime(&h, &mi, &s, &hs);
  int16_t y2, mo2, d2;
  TmGetDate(&y2, &mo2, &d2);
  if (y2 != y || mo2 != mo || d2 != d) {
    y = y2;
    mo = mo2;
    d = d2;
    TmGetTime(&h, &mi, &s, &hs);
  }
  timelib::state.hundredths = hs;
  return TmMake(y, mo, d, h, mi, s);
}

int16_t TmStatus() { return timelib::state.status; }
int16_t TmHundredths() { return timelib::state.hundredths; }

int16_t TmSetZone(int16_t minutes) {
  const int16_t previous = timelib::state.zone_minutes;
  timelib::state.zone_minutes = minutes;
  return previous;
}
