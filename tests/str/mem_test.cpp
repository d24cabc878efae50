// Memory blocks near and far.
#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include "bus.h"
#include "machine_fixture.h"
#include "str.h"

namespace {

// Each byte holds its own index, so after a move its value tells where it came from.
std::array<uint8_t, 16> Counting() {
  std::array<uint8_t, 16> p;
  std::iota(p.begin(), p.end(), uint8_t{0});
  return p;
}

TEST(MemTest, MoveHandlesOverlapInBothDirections) {
  auto up = Counting();
  // The target lies one byte above the source; copying upwards from the first byte would smear the
  // 0 over the whole range.
  MemMove(up.data() + 1, up.data(), 10);
  EXPECT_EQ(up[0], 0);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(up[static_cast<size_t>(i)], i - 1);
  EXPECT_EQ(up[11], 11);

  auto down = Counting();
  // Now the target lies below, and a copy from the last byte down would smear the 10 instead.
  MemMove(down.data(), down.data() + 1, 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(down[static_cast<size_t>(i)], i + 1);
  EXPECT_EQ(down[10], 10);
}

TEST(MemTest, FillsCopiesAndCompares) {
  uint8_t cells[8] = {};
  // The count is in words, low byte first: three words cover bytes 0 to 5.
  MemFillW(cells, 0x1F20, 3);
  EXPECT_EQ(cells[0], 0x20);
  EXPECT_EQ(cells[1], 0x1F);
  EXPECT_EQ(cells[5], 0x1F);
  EXPECT_EQ(cells[6], 0);
  MemFillAlt(cells + 1, 0x70, 4);  // the attribute bytes of four cells
  EXPECT_EQ(cells[7], 0x70);
  EXPECT_EQ(cells[0], 0x20);
  // The source is read byte after byte while the target advances by two, so 'd' lands at 6 and the
  // fill at 7 survives.
  MemCopyAlt(cells, "abcd", 4);
  EXPECT_EQ(cells[0], 'a');
  EXPECT_EQ(cells[6], 'd');
  EXPECT_EQ(cells[7], 0x70);
  MemFill(cells, 9, 0);
  EXPECT_EQ(cells[0], 'a');
  // 0x80 compares as 128, above 1; as a signed char it would be below.
  EXPECT_EQ(MemCmp("ab\x80", "ab\x01", 3), 1);
  EXPECT_EQ(MemCmp("ab", "ac", 2), -1);
  EXPECT_EQ(MemCmp("ab", "ac", 1), 0);
  EXPECT_EQ(MemCmp("x", "y", 0), 0);
}

TEST_F(MachineTest, FarMovesSeeTheSameMemoryUnderEveryNameOfIt) {
  FarPut(0x2000, 0x0010, "abcdefgh", 8);
  char got[9] = {};
  FarGet(got, 0x2001, 0x0000, 8);  // 2001:0000 is 2000:0010
  EXPECT_STREQ(got, "abcdefgh");
  // Overlapping far move given by two different names of the same region.
  FarMove(0x2000, 0x0011, 0x2001, 0x0000, 7);
  FarGet(got, 0x2000, 0x0010, 8);
  EXPECT_STREQ(got, "aabcdefg");
  // The target is linear 20010h and the source 20011h, though the target has the higher segment.
  // Only the linear addresses tell which way the overlap runs.
  FarMove(0x2001, 0x0000, 0x2000, 0x0011, 7);
  FarGet(got, 0x2000, 0x0010, 8);
  EXPECT_STREQ(got, "abcdefgg");
  EXPECT_EQ(StrLenFar(0x2000, 0x0010), 8);
  FarFill(0x2000, 0x0012, 'z', 2);
  // The low byte 0x42 goes first, hence "BA".
  FarFillW(0x2000, 0x0016, 0x4142, 1);
  FarGet(got, 0x2000, 0x0010, 8);
  EXPECT_STREQ(got, "abzzefBA");
  // The highest address segment:offset can name, with a full count behind it.
  FarFillW(0xFFFF, 0xFFFF, 0x0707, 0xFFFF);
  // FFFF:FFFF is linear 10FFEFh, and FFFFh words are 131070 bytes, more than a segment holds. Only
  // the first byte is read back.
  EXPECT_EQ(bus::Peek8(0xFFFF, 0xFFFF), 0x07);
}

}  // namespace
