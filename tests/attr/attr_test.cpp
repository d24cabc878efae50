/*
 * Checks a table of 16 text-attribute slots and the current PC attribute byte composed from the
 * selected slot. A slot's style is combined with its toggles by exclusive or, and the resulting
 * bits decide how its colours fill the byte. Selecting a slot, or changing the selected one
 * through the API, composes the byte again, while AttrSetByte overwrites it directly. Several
 * tests use that override to tell whether a later call recomposed. All tests share this state and
 * expect it in its starting form, so the fixture resets it after each one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "attr.h"
#include "attr_state.h"

namespace {

class AttrTest : public ::testing::Test {
 protected:
  void TearDown() override { AttrResetState(); }
};

struct Slot {
  int16_t fg, bg, alt, style;
};

Slot Get(int16_t slot) {
  // The -1 values show whether AttrGet wrote anything: the test of slot numbers outside the table
  // relies on them staying put.
  Slot s{-1, -1, -1, -1};
  AttrGet(slot, &s.fg, &s.bg, &s.alt, &s.style);
  return s;
}

TEST_F(AttrTest, TableStartsWithNormalBrightAndReverseSlots) {
  EXPECT_EQ(AttrCurrent(), 0);
  EXPECT_EQ(AttrGetByte(), 0x07);
  for (int16_t slot = 0; slot < 16; ++slot) {
    const Slot s = Get(slot);
    const int16_t style = slot == 1 ? AttrBright : slot == 2 ? AttrReverse : 0;
    EXPECT_EQ(s.fg, 7) << slot;
    EXPECT_EQ(s.bg, 0) << slot;
    EXPECT_EQ(s.alt, 1) << slot;
    EXPECT_EQ(s.style, style) << slot;
  }
  // Bright adds 08h to 07h, giving 0Fh; reverse swaps foreground 7 and background 0, giving 70h.
  const uint16_t composed[3] = {0x07, 0x0F, 0x70};
  for (int16_t slot = 0; slot < 3; ++slot) {
    AttrSelect(slot);
    EXPECT_EQ(AttrGetByte(), composed[slot]) << slot;
    EXPECT_EQ(AttrGetToggles(), 0);
  }
}

TEST_F(AttrTest, ComposeBuildsTheByteAndMakesItCurrent) {
  // Style comes first here but last in AttrSet. The alternate colour replaces the foreground
  // before reverse swaps the pair, so alternate 2 on background 0 gives 20h. For 9Eh, blink gives
  // 80h, background 1 gives 10h, bright gives 08h and foreground 6 the rest.
  struct Case {
    int16_t style, fg, bg, alt;
    uint16_t byte;
  } const cases[] = {
      {0, 7, 0, 1, 0x07},
      {AttrReverse | AttrBright, 7, 0, 1, 0x78},  // the former background is the bright one
      {AttrReverse | AttrBlink, 7, 1, 1, 0xF1},   // a reversed blinking slot still blinks
      {AttrAltFg, 7, 0, 1, 0x01},
      {AttrAltFg | AttrReverse, 7, 0, 2, 0x20},
      {AttrBlink | AttrBright, 6, 1, 1, 0x9E},
      {0, 9, 0, 1, 0x01},  // colours keep their low three bits
      {0, 7, 12, 1, 0x47},
      {AttrAltFg, 7, 0, 15, 0x07},
      {AttrRawCtl | AttrNoCaret | AttrNoFmt, 3, 5, 1, 0x53},  // print-engine bits add nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AttrCompose(c.style, c.fg, c.bg, c.alt), c.byte) << c.style << " " << c.fg;
    EXPECT_EQ(AttrGetByte(), c.byte);
  }
}

TEST_F(AttrTest, SetRecomposesOnlyWhenTheSlotIsCurrent) {
  AttrSelect(3);
  AttrSet(3, 7, 1, 0, 0);
  EXPECT_EQ(AttrGetByte(), 0x17);

  AttrSelect(0);
  AttrSet(4, 2, 3, 0, AttrBright);
  EXPECT_EQ(AttrGetByte(), 0x07);
  EXPECT_EQ(AttrSelect(4), 0);
  EXPECT_EQ(AttrGetByte(), 0x3A);
}

TEST_F(AttrTest, SetClearsTogglesAndGetReturnsTheFourSettableWords) {
  // Had these toggles survived the AttrSet below, the byte would be B2h instead of 23h.
  AttrToggleBits(AttrBlink | AttrReverse);
  AttrSet(0, 5, 2, 3, AttrAltFg);
  EXPECT_EQ(AttrGetToggles(), 0);
  EXPECT_EQ(AttrStyle(), AttrAltFg);
  EXPECT_EQ(AttrGetByte(), 0x23);
  const Slot s = Get(0);
  EXPECT_EQ(s.fg, 5);
  EXPECT_EQ(s.bg, 2);
  EXPECT_EQ(s.alt, 3);
  EXPECT_EQ(s.style, AttrAltFg);
}

TEST_F(AttrTest, SlotNumbersOutsideTheTableDoNothing) {
  for (const int16_t bad : {int16_t{-1}, int16_t{16}, int16_t{0x7FFF}, int16_t{-32768}}) {
    // A refused selection returns the slot that stays current, here 0.
    EXPECT_EQ(AttrSelect(bad), 0) << bad;
    EXPECT_EQ(AttrCurrent(), 0);
    AttrSet(bad, 1, 1, 1, AttrBlink);
    AttrSetPc(bad, 0xFF);
    const Slot s = Get(bad);
    EXPECT_EQ(s.fg, -1) << "AttrGet wrote its outputs for slot " << bad;
  }
  EXPECT_EQ(AttrGetByte(), 0x07);
  int16_t size = 0;
  const AttrSlot* table = AttrTable(&size);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(table[i].fg, 7) << i;
}

TEST_F(AttrTest, SelectReturnsThePreviousSlotAndRecomposes) {
  EXPECT_EQ(AttrSelect(2), 0);
  EXPECT_EQ(AttrGetByte(), 0x70);
  // Selecting the slot that is already current must still recompose, replacing this 42h with 70h.
  AttrSetByte(0x42);
  EXPECT_EQ(AttrSelect(2), 2);
  EXPECT_EQ(AttrGetByte(), 0x70);
}

TEST_F(AttrTest, TogglesEachOperationReturnsTheTogglesBeforeAndRecomposes) {
  AttrSet(0, 7, 1, 4, AttrBright);  // 1Fh
  // The steps run in order, each starting from the toggles the one before left. In the fourth,
  // toggled bright cancels the slot's own bright, leaving reverse and alternate: foreground 4 and
  // background 1 swap to give 41h.
  struct Step {
    int16_t (*op)(int16_t);
    int16_t bits;
    int16_t before, after;
    uint16_t byte;
  } const steps[] = {
      {AttrToggleBits, AttrBlink, 0, AttrBlink, 0x9F},
      {AttrToggleBits, AttrBlink, AttrBlink, 0, 0x1F},  // twice: back as it was
      {AttrToggleBits, AttrBright, 0, AttrBright, 0x17},
      {AttrSetBits, AttrReverse | AttrAltFg, AttrBright, 0x0B, 0x41},
      {AttrClearBits, AttrReverse, 0x0B, AttrBright | AttrAltFg, 0x14},
      {AttrPutToggles, AttrRawCtl, 0x0A, AttrRawCtl, 0x1F},
      {AttrClearBits, -1, AttrRawCtl, 0, 0x1F},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(s.op(s.bits), s.before) << s.bits;
    EXPECT_EQ(AttrGetToggles(), s.after);
    EXPECT_EQ(AttrStyle(), (AttrBright ^ s.after));
    EXPECT_EQ(AttrGetByte(), s.byte);
  }
}

TEST_F(AttrTest, SetPcTurnsAPcAttributeIntoASlotThatComposesBack) {
  AttrSetPc(5, 0x9E);
  const Slot s = Get(5);
  EXPECT_EQ(s.fg, 6);
  EXPECT_EQ(s.bg, 1);
  EXPECT_EQ(s.alt, 1);
  EXPECT_EQ(s.style, AttrBlink | AttrBright);
  AttrSelect(5);
  EXPECT_EQ(AttrGetByte(), 0x9E);

  // Slot 5 is current by now, so each AttrSetPc changes the byte without another selection.
  const uint16_t bytes[] = {0x00, 0x07, 0x70, 0x8F, 0xFF, 0x1E};
  for (const uint16_t byte : bytes) {
    AttrSetPc(5, byte);
    EXPECT_EQ(AttrGetByte(), byte) << byte;
  }
}

TEST_F(AttrTest, CopyTableCopiesAtMostTheTableAndRecomposes) {
  AttrSet(15, 1, 2, 3, 4);
  int16_t size = 0;
  const AttrSlot* table = AttrTable(&size);
  EXPECT_EQ(size, 160);
  EXPECT_EQ(table[15].style, 4);

  uint8_t buffer[200];
  std::memset(buffer, 0xEE, sizeof buffer);
  AttrSetByte(0x42);
  AttrCopyTable(buffer, 500);
  EXPECT_EQ(std::memcmp(buffer, table, 160), 0);
  EXPECT_EQ(buffer[160], 0xEE);
  EXPECT_EQ(AttrGetByte(), 0x07);

  std::memset(buffer, 0xEE, sizeof buffer);
  // The count is in bytes, so a copy may end in the middle of a 16-bit word.
  AttrCopyTable(buffer, 3);
  EXPECT_EQ(std::memcmp(buffer, table, 3), 0);
  EXPECT_EQ(buffer[3], 0xEE);

  std::memset(buffer, 0xEE, sizeof buffer);
  AttrSetByte(0x42);
  AttrCopyTable(buffer, 0);
  AttrCopyTable(buffer, -5);
  EXPECT_EQ(buffer[0], 0xEE);
  EXPECT_EQ(AttrGetByte(), 0x42);  // nothing copied, nothing recomposed
}

TEST_F(AttrTest, TableWritesThroughItsAddressAreSeenBySelection) {
  AttrSlot* table = AttrTable(nullptr);
  // The last two members are the style and the toggles, which selection keeps. A direct write does
  // not recompose, so AttrSelect must follow; reversing 4 on 7 and adding bright gives 4Fh.
  table[6] = AttrSlot{4, 7, 1, AttrReverse, AttrBright};
  AttrSelect(6);
  EXPECT_EQ(AttrStyle(), AttrReverse | AttrBright);
  EXPECT_EQ(AttrGetByte(), 0x4F);
}

}  // namespace
