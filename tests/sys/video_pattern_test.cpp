// The video pattern's picture is what its header promises, so that a host can be checked
// against it.
#include <gtest/gtest.h>

#include "bios_data.h"
#include "bus.h"
#include "machine_fixture.h"
#include "memory_map.h"
#include "video_pattern.h"

namespace {

class VideoPatternTest : public MachineTest {};

TEST_F(VideoPatternTest, DrawsThePictureItDescribes) {
  // A fatal check, since the cells mean little if the program did not end normally.
  ASSERT_EQ(RunProgram(VideoPatternProgram).status, 0);
  struct Cell {
    int row, col;
    // Attribute in the high byte, character in the low one: 1F56h is "V" in 1F. The samples take
    // corners, edges and crossings, and the cell just past the masked run, (14, 40), which must
    // still be blank.
    uint16_t cell;
  } const cells[] = {
      {0, 0, 0x1F56},  {0, 12, 0x1F4E},  {0, 14, 0x076F},  {0, 15, 0x076B},  {1, 0, 0x0C52},
      {1, 1, 0x0A47},  {1, 2, 0x0942},   {3, 0, 0x1EC9},   {3, 1, 0x1ECD},   {3, 29, 0x1EBB},
      {4, 0, 0x1EBA},  {4, 1, 0x1E20},   {9, 0, 0x1EC8},   {9, 29, 0x1EBC},  {5, 6, 0x1E18},
      {5, 13, 0x1E19}, {7, 9, 0x1EF8},   {7, 10, 0x1E43},  {8, 27, 0x9E2A},  {3, 40, 0x2FDA},
      {3, 41, 0x2FC4}, {3, 55, 0x2FC2},  {3, 69, 0x2FBF},  {5, 40, 0x2FB3},  {6, 40, 0x2FC3},
      {6, 55, 0x2FC5}, {6, 69, 0x2FB4},  {7, 55, 0x2FB3},  {8, 69, 0x2FB3},  {9, 40, 0x2FC0},
      {9, 55, 0x2FC1}, {9, 69, 0x2FD9},  {4, 42, 0x2F1A},  {4, 49, 0x2F1B},  {11, 0, 0x0041},
      {11, 9, 0x094A}, {11, 15, 0x0F50}, {12, 0, 0x0F61},  {12, 7, 0x7F68},  {14, 0, 0x4F58},
      {14, 1, 0x072E}, {14, 38, 0x4F58}, {14, 39, 0x072E}, {14, 40, 0x0720},
  };
  for (const Cell& c : cells) EXPECT_EQ(host.Cell(c.row, c.col), c.cell) << c.row << "," << c.col;
  EXPECT_EQ(host.Row(0).substr(0, 16), "VIDEO PATTERN ok");
  // The row comes back as raw character codes, so the arrows are 18h and 19h here, not UTF-8.
  EXPECT_EQ(host.Row(5).substr(2, 12), "Dec \x18 Dist \x19");
  // Row in the high byte, column in the low: 14h is 20, 0Ah is 10.
  EXPECT_EQ(bus::Peek16(pc::map::kBiosDataSeg, pc::bda::kCursorPos), 0x140A);
  EXPECT_EQ(bus::Peek16(pc::map::kBiosDataSeg, pc::bda::kCursorType), 0x0007);
  EXPECT_EQ(bus::Peek8(pc::map::kBiosDataSeg, pc::bda::kActivePage), 0);
}

}  // namespace
