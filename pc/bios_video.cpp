#include "bios_video.h"

#include "bios_data.h"
#include "machine.h"
#include "memory_map.h"

namespace pc {

BiosVideo::BiosVideo(Machine& machine) : machine_(machine) {
  const bool colour = machine_.host().Colour();
  bus::Poke8(map::kBiosDataSeg, bda::kVideoMode, colour ? 3 : 7);
  bus::Poke16(map::kBiosDataSeg, bda::kColumns, 80);
  bus::Poke16(map::kBiosDataSeg, bda::kCursorType, colour ? 0x0607 : 0x0C0D);
  bus::Poke8(map::kBiosDataSeg, bda::kRows, 24);
}

}  // namespace pc
