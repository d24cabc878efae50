// DOS, interrupt 21h: console and standard input, vectors, date and time, memory, exit.
#pragma once

#include <cstdint>
#include <optional>

#include "bus.h"
#include "dos_clock.h"

namespace pc {

class Machine;

class Dos {
 public:
  explicit Dos(Machine& machine);

  // Functions 07h and 0Bh, also for tests: one byte of standard input (waiting for it), and
  // whether one can be read without waiting.
  uint8_t ReadStdin();
  bool StdinReady();

 private:
  void Dispatch(bus::Cpu& cpu);
  bool Ready();
  LocalTime ReadClock();

  Machine& machine_;
  // Function 07h has read past the end of redirected input.
  bool past_end_ = false;
  // The scan code of an extended key whose 0 byte function 07h has already returned.
  std::optional<uint8_t> pending_scan_;
};

}  // namespace pc
