#include "screen_text.h"

#include "bios_data.h"
#include "bus.h"
#include "machine.h"
#include "memory_map.h"

namespace pc {

std::vector<std::string> ScreenRowsUtf8(Machine&) {
  const uint8_t mode = bus::Peek8(map::kBiosDataSeg, bda::kVideoMode);
  const uint16_t seg = mode == 7 ? map::kMonoTextSeg : map::kColourTextSeg;
  const int cols = bus::Peek16(map::kBiosDataSeg, bda::kColumns) == 40 ? 40 : 80;
  std::vector<std::string> rows;
  size_t last = 0;
  for (int r = 0; r < 25; ++r) {
    std::string line;
    for (int c = 0; c < cols; ++c) {
      const uint8_t ch = bus::Peek8(seg, static_cast<uint16_t>((r * cols + c) * 2));
      line += (ch >= 0x20 && ch < 0x7F) ? static_cast<char>(ch) : ' ';
    }
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(line);
    if (!line.empty()) last = rows.size();
  }
  rows.resize(last);
  return rows;
}

}  // namespace pc
