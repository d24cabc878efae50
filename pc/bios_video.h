// The video BIOS, interrupt 10h, and the adapter's status port.
#pragma once

#include <cstdint>

namespace pc {

class Machine;

class BiosVideo {
 public:
  explicit BiosVideo(Machine& machine);

 private:
  Machine& machine_;
};

}  // namespace pc
