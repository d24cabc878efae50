// Channel 2 of the interval timer and the system control port: the PC speaker.
#pragma once

#include <cstdint>

#include "dos_clock.h"

namespace pc {

class Machine;

// The timer's input clock, for dividing into tones.
inline constexpr double kPitHz = static_cast<double>(kPitClockHz);

class Speaker {
 public:
  explicit Speaker(Machine& machine);

  // The tone now sounding, or 0.
  double frequency_hz() const { return sounding_hz_; }
  uint16_t divisor() const { return divisor_; }
  void Silence();

 private:
  void Control(uint8_t value);  // port 43h
  void Count(uint8_t value);    // port 42h
  void Update();

  Machine& machine_;
  uint8_t port61_ = 0;
  uint16_t divisor_ = 0;
  uint8_t access_ = 3;  // 1 low byte only, 2 high byte only, 3 low then high
  bool high_next_ = false;
  double sounding_hz_ = 0;
};

}  // namespace pc
