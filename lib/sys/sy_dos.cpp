// Interrupts, DOS calls, vectors, DOS memory, far blocks and the program's segments.
#include "sy_dos.h"

#include "sy_err.h"
#include "sy_state.h"

namespace {

// Far blocks are at most this big: one segment less the paragraph a normalised address
// may need.
constexpr uint32_t kFarMax = 65520;

}  // namespace

uint16_t SyIntFlags(uint8_t number, RegBlock* regs) { return bus::Interrupt(number, *regs); }

int16_t SyInt(uint8_t number, RegBlock* regs) {
  return (SyIntFlags(number, regs) & bus::kCarry) != 0 ? int16_t{-1} : int16_t{0};
}

int16_t SyDos(RegBlock* regs) {
  if (SyInt(0x21, regs) != 0) {
    sys::state.last_dos_error = regs->ax;
    return -1;
  }
  return 0;
}

uint16_t SyDosErrGet() { return sys::state.last_dos_error; }
uint16_t SyDosErrSet(uint16_t code) { return sys::state.last_dos_error = code; }
void SyDosErrClear() { sys::state.last_dos_error = 0; }

int16_t SyCallIsr(uint16_t seg, uint16_t off, RegBlock* regs) {
  return (bus::CallIsr({seg, off}, *regs) & bus::kCarry) != 0 ? int16_t{-1} : int16_t{0};
}

void SyGetVect(uint8_t number, uint16_t* seg, uint16_t* off) {
  RegBlock regs;
  regs.ax = bus::Word(0x35, number);
  SyDos(&regs);
  *seg = regs.es;
  *off = regs.bx;
}

int16_t SySetVect(uint8_t number, uint16_t seg, uint16_t off) {
  RegBlock regs;
  regs.ax = bus::Word(0x25, number);
  regs.ds = seg;
  regs.dx = off;
  return SyDos(&regs);
}

uint16_t SyDosAlloc(uint16_t paragraphs) {
  RegBlock regs;
  regs.ax = 0x4800;
  regs.bx = paragraphs;
  return SyDos(&regs) == 0 ? regs.ax : uint16_t{0};
}

int16_t SyDosFree(uint16_t seg) {
  RegBlock regs;
  regs.ax = 0x4900;
  regs.es = seg;
  return SyDos(&regs);
}

uint16_t SyDosMaxAlloc() {
  RegBlock regs;
  regs.ax = 0x4800;
  regs.bx = 0xFFFF;
  SyDos(&regs);
  return regs.bx;
}

int16_t SyDosSetBlock(uint16_t paragraphs) {
  RegBlock regs;
  regs.ax = 0x4A00;
  regs.es = SyPspSeg();
  regs.bx = paragraphs;
  return SyDos(&regs);
}

int16_t SyDosGrow(uint16_t paragraphs) {
  return SyDosSetBlock(static_cast<uint16_t>(SyProgParas() + paragraphs));
}

int16_t SyFarFromHeap() { return sys::state.far_from_heap; }

int16_t SyFarUseHeap(int16_t on) {
  const int16_t previous = sys::state.far_from_heap;
  sys::state.far_from_heap = on;
  return previous;
}

int16_t SyFarAlloc(uint32_t size, uint16_t* seg, uint16_t* off) {
  *seg = 0;
  *off = 0;
  if (size > kFarMax) return -1;
  if (SyFarFromHeap() != 0) {
    void* block = SyTryAlloc(static_cast<uint16_t>(size));
    if (block == nullptr) return -1;
    *seg = SyDataSeg();
    *off = SyPtrOff(block);
    return 0;
  }
  // Everything above the data segment goes back to DOS before every allocation, so that
  // the program's own block never holds more than its 64 KB of data.
  SyDosSetBlock(static_cast<uint16_t>(SyDataSeg() + 0x1000 - SyPspSeg()));
  *seg = SyDosAlloc(static_cast<uint16_t>((size + 15) / 16));
  return *seg != 0 ? int16_t{0} : int16_t{-1};
}

void SyFarFree(uint16_t seg, uint16_t off) {
  if (SyFarFromHeap() != 0) {
    SyFree(SyFarPtr(seg, off));
  } else {
    SyDosFree(seg);
  }
}

uint16_t SyDataSeg() { return bus::Program().data_seg; }
uint16_t SyCodeSeg() { return bus::Program().code_seg; }
uint16_t SyPspSeg() { return bus::Program().psp_seg; }

// The size DOS records for the program's block, in the control block just below the PSP:
// whatever the start-up and the heap code last set it to.
uint16_t SyProgParas() { return bus::Peek16(static_cast<uint16_t>(SyPspSeg() - 1), 3); }

uint16_t SyTopSeg() { return static_cast<uint16_t>(SyPspSeg() + SyProgParas()); }

uint16_t SyPtrSeg(const void*) { return SyDataSeg(); }

uint16_t SyPtrOff(const void* p) {
  const auto data = reinterpret_cast<uintptr_t>(bus::At(SyDataSeg(), 0));
  const auto q = reinterpret_cast<uintptr_t>(p);
  if (q < data || q - data >= 0x10000)
    bus::Fault("a pointer outside the data segment has no offset");
  return static_cast<uint16_t>(q - data);
}

void* SyFarPtr(uint16_t seg, uint16_t off) { return bus::At(seg, off); }

uint8_t SyInPort(uint16_t port) { return bus::In(port); }
void SyOutPort(uint16_t port, uint8_t value) { bus::Out(port, value); }
