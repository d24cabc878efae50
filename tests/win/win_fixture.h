// The window system on a fresh machine, and the screen read back from video memory.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "attr.h"
#include "attr_state.h"
#include "bus.h"
#include "machine_fixture.h"
#include "sy_err.h"
#include "sy_state.h"
#include "trapped.h"
#include "vid.h"
#include "win.h"
#include "win_state.h"

class WinTest : public MachineTest {
 protected:
  // A cell value no drawing in these tests produces: what is still there was not drawn.
  static constexpr uint16_t kUntouched = 0xFEFE;

  void SetUp() override {
    AttrSetPc(0, 0x07);
    AttrSelect(0);
    ASSERT_EQ(WinSysInit(), 0);
  }
  void TearDown() override {
    WinSysTerm();
    WinResetState();
    SyResetState();
    AttrResetState();
  }

  uint16_t Screen(int row, int col) const { return host.Cell(row, col); }
  char Char(int row, int col) const { return static_cast<char>(Screen(row, col) & 0xFF); }
  uint8_t Attr(int row, int col) const { return static_cast<uint8_t>(Screen(row, col) >> 8); }
  std::string Text(int row, int col, int count) const {
    std::string s;
    for (int i = 0; i < count; ++i) s += Char(row, col + i);
    return s;
  }

  // Overwrites video memory with kUntouched, so that Drawn() reports what was written since.
  static void Mark() {
    for (uint16_t i = 0; i < 25 * 80; ++i)
      bus::Poke16(VidSegment(), static_cast<uint16_t>(2 * i), kUntouched);
  }
  std::set<std::pair<int, int>> Drawn() const {
    std::set<std::pair<int, int>> cells;
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c)
        if (Screen(r, c) != kUntouched) cells.insert({r, c});
    return cells;
  }
  // The cells of a rectangle.
  static std::set<std::pair<int, int>> Rect(int row, int col, int height, int width) {
    std::set<std::pair<int, int>> cells;
    for (int r = row; r < row + height; ++r)
      for (int c = col; c < col + width; ++c) cells.insert({r, c});
    return cells;
  }

  // Interrupt 10h as any program issues it: answered by the window system.
  static bus::Regs Bios(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return Int(0x10, ax, bx, cx, dx);
  }
};
