// DOS calls with the kept error, far blocks, segments, and interrupt hook records.
#include <gmock/gmock.h>

#include "dos_memory.h"
#include "sys_fixture.h"

using ::testing::HasSubstr;

namespace {

// Drives the library's DOS calls on an emulated machine and checks each result against DOS's own
// structures: the block headers, the interrupt vectors and the kept error code. Set-up first cuts
// the program's block down to its end, which leaves the memory from there to segment 0xA000 free
// for the allocation tests. Tests that expect a raise or a fault go through RunProgram, which
// hands back the exit status or fault text.
class DosServicesTest : public SysTest {
 protected:
  void SetUp() override {
    SysTest::SetUp();
    SyDosErrClear();
    // As the start-up leaves it: the program's block ends with its data segment.
    ASSERT_EQ(SyDosSetBlock(static_cast<uint16_t>(SyDataSeg() + 0x1000 - SyPspSeg())), 0);
  }
  // DOS keeps a block's header in the paragraph just below it, with the size in paragraphs as the
  // word at offset 3.
  uint16_t BlockSize(uint16_t seg) { return bus::Peek16(static_cast<uint16_t>(seg - 1), 3); }
};

TEST_F(DosServicesTest, FailedCallKeepsDosErrorUntilTheNextFailure) {
  EXPECT_EQ(SyDosFree(0x5000), -1);
  EXPECT_EQ(SyDosErrGet(), 9);
  const uint16_t seg = SyDosAlloc(16);
  EXPECT_NE(seg, 0);
  EXPECT_EQ(SyDosErrGet(), 9);  // a success leaves it alone
  EXPECT_EQ(SyDosFree(seg), 0);
  // The setter answers with the new code, not with the 9 it replaces.
  EXPECT_EQ(SyDosErrSet(4), 4);
  EXPECT_EQ(SyDosErrGet(), 4);
}

TEST_F(DosServicesTest, MaxAllocIsTheLargestFreeBlock) {
  const uint16_t largest = SyDosMaxAlloc();
  // One paragraph goes to the header of the free block itself.
  EXPECT_EQ(largest, 0xA000 - SyTopSeg() - 1);
  EXPECT_NE(SyDosAlloc(largest), 0);
  EXPECT_EQ(SyDosMaxAlloc(), 0);
}

TEST_F(DosServicesTest, FarAllocFromDosMemoryRoundsUpToParagraphs) {
  uint16_t seg = 0, off = 0xFFFF;
  ASSERT_EQ(SyFarAlloc(4000, &seg, &off), 0);
  EXPECT_EQ(off, 0);
  // 4000 bytes are exactly 250 paragraphs of 16.
  EXPECT_EQ(BlockSize(seg), 250);
  EXPECT_GE(seg, SyTopSeg());
  SyFarFree(seg, off);
  EXPECT_EQ(SyDosMaxAlloc(), 0xA000 - SyTopSeg() - 1);
}

TEST_F(DosServicesTest, FarAllocFailsCleanlyWhenNothingFits) {
  uint16_t seg = 1, off = 1;
  // 65520 bytes make 4095 paragraphs; one byte more would need 4096, a full 64K, and is refused
  // although memory is free.
  EXPECT_EQ(SyFarAlloc(65521, &seg, &off), -1);
  EXPECT_EQ(off, 0);
  uint16_t s1 = 0, o1 = 0;
  // Uses up DOS memory in the largest pieces allowed, so that the next call fails for want of
  // room: DOS error 8.
  while (SyFarAlloc(65520, &s1, &o1) == 0) {}
  EXPECT_EQ(SyFarAlloc(65520, &seg, &off), -1);
  EXPECT_EQ(SyDosErrGet(), 8);
}

TEST_F(DosServicesTest, FarAllocFromTheHeapIsZeroFilledInTheDataSegment) {
  const int16_t previous = SyFarUseHeap(1);
  uint16_t seg = 0, off = 0;
  ASSERT_EQ(SyFarAlloc(300, &seg, &off), 0);
  EXPECT_EQ(seg, SyDataSeg());
  for (uint16_t i = 0; i < 300; ++i) ASSERT_EQ(bus::Peek8(seg, static_cast<uint16_t>(off + i)), 0);
  // The block is freed while the heap setting it was allocated under is still in force.
  SyFarFree(seg, off);
  SyFarUseHeap(previous);
}

TEST_F(DosServicesTest, ProgramBlockGrowsAndShrinks) {
  const uint16_t paras = SyProgParas();
  // 0x110 paragraphs from the segment prefix up to the data segment, plus 0x1000 for the data
  // segment's 64K.
  EXPECT_EQ(paras, 0x1110);
  EXPECT_EQ(SyDosGrow(0x10), 0);
  EXPECT_EQ(SyProgParas(), paras + 0x10);
  EXPECT_EQ(SyTopSeg(), SyPspSeg() + paras + 0x10);
  EXPECT_EQ(SyDosSetBlock(paras), 0);
}

TEST_F(DosServicesTest, VectorsRoundTripThroughDos) {
  uint16_t seg = 0, off = 0;
  EXPECT_EQ(SySetVect(0x77, 0x1234, 0x5678), 0);
  SyGetVect(0x77, &seg, &off);
  EXPECT_EQ(seg, 0x1234);
  EXPECT_EQ(off, 0x5678);
}

// The code segment holds the program's handlers, inside its memory block between the
// segment prefix and the data.
TEST_F(DosServicesTest, CodeSegmentHoldsTheHandlersInsideTheProgramsBlock) {
  EXPECT_EQ(SyFuncSeg(RecordVideo), SyCodeSeg());
  EXPECT_GT(SyCodeSeg(), SyPspSeg());
  EXPECT_LT(SyCodeSeg(), SyDataSeg());
}

TEST_F(DosServicesTest, PointerOffsetsAreDataSegmentOffsets) {
  void* block = SyAlloc(8);
  EXPECT_EQ(SyFarPtr(SyDataSeg(), SyPtrOff(block)), block);
  SyFree(block);
  int outside = 0;
  // A local of the test lives on the host's stack, so it has no offset in the emulated data
  // segment and the run ends with a fault.
  const pc::RunResult result = RunProgram([&] { SyPtrOff(&outside); });
  EXPECT_THAT(result.fault, HasSubstr("outside the data segment"));
}

TEST_F(DosServicesTest, HookRecordAndStubHeader) {
  SyIsrStackSize(512);
  uint16_t prev_seg = 0, prev_off = 0;
  SyGetVect(0x61, &prev_seg, &prev_off);
  IsrHook* hook = SyIsrHook(0x61, RecordVideo);
  EXPECT_EQ(hook->signature, 0x7B01);
  EXPECT_EQ(hook->vector, 0x61);
  EXPECT_EQ(hook->stack_size, 512);
  EXPECT_EQ(hook->prev_seg, prev_seg);
  EXPECT_EQ(hook->prev_off, prev_off);

  // The stub starts at the first paragraph boundary at or after `code`, so its header can be read
  // from offset 0 of a segment: code 0x0123 gives paragraph 0x13.
  const uint16_t s = static_cast<uint16_t>(SyDataSeg() + (hook->code + 15) / 16);
  uint16_t seg = 0, off = 0;
  SyGetVect(0x61, &seg, &off);
  EXPECT_EQ(seg, s);
  EXPECT_EQ(off, SyIsrStubEntry());
  EXPECT_EQ(bus::Peek16(s, 0), SyDataSeg());
  // The stack grows downwards, so the header holds the end of the stack area, not its start.
  EXPECT_EQ(bus::Peek16(s, 6), hook->stack + 512);
  EXPECT_EQ(bus::Peek16(s, 8), SyDataSeg());
  EXPECT_EQ(bus::Peek16(s, 10), prev_off);
  EXPECT_EQ(bus::Peek16(s, 12), prev_seg);
  EXPECT_EQ(bus::Peek16(s, 14), SyFuncOff(RecordVideo));
  EXPECT_EQ(bus::Peek16(s, 16), SyFuncSeg(RecordVideo));
  EXPECT_EQ(SyIsrStubSize(), 140);

  SyIsrUnhook(hook);
  SyGetVect(0x61, &seg, &off);
  EXPECT_EQ(seg, prev_seg);
  EXPECT_EQ(off, prev_off);
  SyIsrStackSize(1024);
}

TEST_F(DosServicesTest, UnhookOfSomethingElseRaisesBadSignature) {
  uint16_t not_a_hook[7] = {0x7F05};
  const pc::RunResult result =
      RunProgram([&] { SyIsrUnhook(reinterpret_cast<IsrHook*>(not_a_hook)); });
  // The bad-signature code is -257, or 0xFEFF, whose low byte is 255.
  EXPECT_EQ(result.status, 255);
}

TEST_F(DosServicesTest, HookWithoutRoomForItsStackRaisesNoMem) {
  const pc::RunResult result = RunProgram([] {
    SyIsrStackSize(0xF000);
    SyIsrHook(0x62, RecordVideo);
  });
  // Put back out here because the raise leaves the lambda before anything after SyIsrHook could
  // run.
  SyIsrStackSize(1024);
  EXPECT_EQ(result.status, 254);
}

}  // namespace
