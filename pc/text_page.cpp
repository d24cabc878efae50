#include "text_page.h"

#include <cstring>

#include "bios_data.h"
#include "memory_map.h"

namespace pc {
namespace {

constexpr uint32_t kBda = uint32_t{map::kBiosDataSeg} << 4;
// The adapters' text memory: 4 KB on the monochrome one, 16 KB on a colour one.
constexpr uint32_t kMonoBytes = 0x1000;
constexpr uint32_t kColourBytes = 0x4000;

uint16_t Word(const uint8_t* memory, uint32_t at) {
  return static_cast<uint16_t>(memory[at] | memory[at + 1] << 8);
}

}  // namespace

TextPage ShownPage(const uint8_t* memory) {
  TextPage page;
  page.memory = memory;
  page.mode = memory[kBda + bda::kVideoMode];
  page.text = page.mode <= 3 || page.mode == 7;
  page.cols = Word(memory, kBda + bda::kColumns) <= 40 ? 40 : 80;
  page.base = uint32_t{page.mono() ? map::kMonoTextSeg : map::kColourTextSeg} << 4;
  page.wrap = (page.mono() ? kMonoBytes : kColourBytes) - 1;
  page.start = Word(memory, kBda + bda::kPageStart) & page.wrap;
  return page;
}

uint16_t TextPage::Cell(int row, int col) const {
  if (!text || col >= cols) return 0;
  const uint32_t off = (start + static_cast<uint32_t>((row * cols + col) * 2)) & wrap;
  return Word(memory, base + off);
}

// A row that lies whole before the end of the adapter's memory is read straight; one that
// wraps around it, cell by cell.
void TextPage::ReadRow(int row, uint16_t* cells) const {
  int col = 0;
  const uint32_t at = start + static_cast<uint32_t>(row * cols * 2);
  if (text && at + static_cast<uint32_t>(cols * 2) <= wrap + 1) {
    const uint8_t* bytes = memory + base + at;
    for (; col < cols; ++col, bytes += 2) {
      cells[col] = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    }
  }
  for (; col < kScreenMaxCols; ++col) cells[col] = Cell(row, col);
}

const MemoryRange ShownCopy::kDataArea{kBda + bda::kVideoMode, bda::kRows + 1 - bda::kVideoMode};

bool ShownCopy::Fits(const uint8_t* memory) const {
  return bytes_.size() == kDataArea.size + ShownPage(memory).Bytes().size;
}

bool ShownCopy::Same(const uint8_t* memory) const {
  if (bytes_.empty() || std::memcmp(data_area(), memory + kDataArea.at, kDataArea.size) != 0) {
    return false;
  }
  // The same data area names the same page, of the same size.
  const MemoryRange shown = ShownPage(memory).Bytes();
  return std::memcmp(page(), memory + shown.at, shown.size) == 0;
}

void ShownCopy::Take(const uint8_t* memory) {
  const MemoryRange shown = ShownPage(memory).Bytes();
  bytes_.assign(memory + kDataArea.at, memory + kDataArea.at + kDataArea.size);
  bytes_.insert(bytes_.end(), memory + shown.at, memory + shown.at + shown.size);
}

MemoryRange TextPage::Bytes() const {
  const uint32_t size = static_cast<uint32_t>(kScreenRows * cols * 2);
  if (start + size <= wrap + 1) return {base + start, size};
  return {base, wrap + 1};
}

}  // namespace pc
