// Interrupt hooks: a record, a private stack and a stub whose entry code the vector points
// at. The stub's header words tell the machine's hook entry what to do.
#include <algorithm>

#include "str.h"
#include "sy_dos.h"
#include "sy_err.h"
#include "sy_state.h"

namespace {

// A handler is called far, with the block's offset as its one argument above the return
// address.
bus::FarPtr FarAddressOf(SyIsrFn fn) {
  return bus::DefineRoutine(reinterpret_cast<uintptr_t>(fn), [fn](bus::Cpu& cpu) {
    const uint16_t block = bus::Peek16(cpu.ss, static_cast<uint16_t>(cpu.sp + 4));
    cpu.r.ax = fn(static_cast<RegBlock*>(SyFarPtr(cpu.ss, block)));
    return bus::Next::Return;
  });
}

}  // namespace

uint16_t SyFuncSeg(SyIsrFn fn) { return FarAddressOf(fn).seg; }
uint16_t SyFuncOff(SyIsrFn fn) { return FarAddressOf(fn).off; }

uint16_t SyIsrStackSize(uint16_t bytes) { return sys::state.stack_size = bytes; }
uint16_t SyIsrStubSize() { return bus::stub::kBlockBytes; }
uint16_t SyIsrStubEntry() { return bus::stub::kEntry; }

uint16_t SyIsrBuildStub(void* code, void* stack, uint16_t size, uint16_t prev_off,
                        uint16_t prev_seg, uint16_t handler_off, uint16_t handler_seg) {
  const uint16_t ds = SyDataSeg();
  const uint16_t s = static_cast<uint16_t>(ds + (SyPtrOff(code) + 15) / 16);
  using namespace bus::stub;
  bus::Poke16(s, kDataSeg, ds);
  bus::Poke16(s, kPrivateSp, static_cast<uint16_t>(SyPtrOff(stack) + size));
  bus::Poke16(s, kPrivateSs, ds);
  bus::Poke16(s, kPrevOff, prev_off);
  bus::Poke16(s, kPrevSeg, prev_seg);
  bus::Poke16(s, kHandlerOff, handler_off);
  bus::Poke16(s, kHandlerSeg, handler_seg);
  const auto entry = bus::HookEntryCode();
  FarPut(s, kEntry, entry.data(), entry.size());
  return s;
}

IsrHook* SyIsrHook(uint8_t number, SyIsrFn handler) {
  auto* hook = static_cast<IsrHook*>(SyAlloc(sizeof(IsrHook)));
  void* code = SyAlloc(SyIsrStubSize());
  void* stack = SyAlloc(sys::state.stack_size);
  hook->signature = SySigIsrHook;
  hook->vector = number;
  hook->stack_size = sys::state.stack_size;
  hook->stack = SyPtrOff(stack);
  hook->code = SyPtrOff(code);
  SyGetVect(number, &hook->prev_seg, &hook->prev_off);
  const bus::FarPtr far = FarAddressOf(handler);
  const uint16_t s = SyIsrBuildStub(code, stack, sys::state.stack_size, hook->prev_off,
                                    hook->prev_seg, far.off, far.seg);
  SySetVect(number, s, SyIsrStubEntry());
  return hook;
}

void SyIsrUnhook(IsrHook* hook) {
  SyCheckSig(hook, SySigIsrHook);
  SySetVect(static_cast<uint8_t>(hook->vector), hook->prev_seg, hook->prev_off);
  const uint16_t ds = SyDataSeg();
  SyFree(SyFarPtr(ds, hook->code));
  SyFree(SyFarPtr(ds, hook->stack));
  SyFree(hook);
}
