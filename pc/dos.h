// DOS, interrupt 21h: console and standard input, vectors, date and time, memory, exit.
#pragma once

#include <cstdint>
#include <optional>

#include "bus.h"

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

  Machine& machine_;
  // The scan code of an extended key whose 0 byte function 07h has already returned.
  std::optional<uint8_t> pending_scan_;
};

}  // namespace pc
