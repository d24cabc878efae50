// The cells the screen shows, found where the adapter finds them: the mode, the columns and
// the page start that the BIOS keeps in its data area, the cells in the adapter's text
// memory. Every host and every test reads the screen through ShownPage, so a mode of 40
// columns or a page other than the first reads alike everywhere.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenMaxCols = 80;

// Bytes of the machine's memory, by linear address.
struct MemoryRange {
  uint32_t at = 0, size = 0;
};

struct TextPage {
  const uint8_t* memory = nullptr;  // the machine's, by linear address
  uint8_t mode = 3;
  bool text = true;    // a text mode; the memory of a graphics mode holds no cells
  int cols = 80;       // 40 or 80
  uint32_t base = 0;   // the adapter's text memory
  uint32_t wrap = 0;   // its size less one: offsets wrap there, as its address lines do
  uint32_t start = 0;  // the page's offset in it

  bool mono() const { return mode == 7; }
  // Character low, attribute high; 0 past the mode's columns and in a graphics mode.
  uint16_t Cell(int row, int col) const;
  // The kScreenMaxCols cells of `row` into `cells`, as Cell gives them one by one.
  void ReadRow(int row, uint16_t* cells) const;
  // The bytes that hold every cell shown: the page's, or the adapter's whole memory when the
  // page wraps around its end.
  MemoryRange Bytes() const;
};

// The page the adapter shows now. Reads nothing but `memory`, so a signal handler may call it.
TextPage ShownPage(const uint8_t* memory);

// What the program shows, in one copy: the video part of the BIOS data area (mode, columns,
// page, cursors, rows; a key arriving in the keyboard buffer is no part of it) and the bytes
// of the page it names. A terminal frame is drawn only when it differs from the last
// frame's, and the idle rule watches it for the seconds a clock changes.
class ShownCopy {
 public:
  bool empty() const { return bytes_.empty(); }
  void Clear() { bytes_.clear(); }
  // Taken of a page as large as the one shown now.
  bool Fits(const uint8_t* memory) const;
  // Fits and holds what is shown now, byte for byte.
  bool Same(const uint8_t* memory) const;
  void Take(const uint8_t* memory);
  // The copy's data area and the page's bytes, as they were taken.
  const uint8_t* data_area() const { return bytes_.data(); }
  const uint8_t* page() const { return bytes_.data() + kDataArea.size; }

  // Where the data area's video part lies.
  static const MemoryRange kDataArea;

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace pc
