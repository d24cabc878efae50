#include "hook_entry.h"

#include "machine.h"

namespace pc {
namespace {

using namespace bus::stub;

// The handler's return address: inside the stub, behind the entry code's marker.
constexpr uint16_t kHandlerReturn = kEntry + kMarkerBytes;

}  // namespace

bus::Next HookEntry(Machine& machine, bus::Cpu& cpu) {
  const uint16_t s = cpu.cs;
  const uint16_t entry_flags = cpu.flags;
  machine.Push(cpu, entry_flags);

  const bool switched = cpu.ss != bus::Peek16(s, kPrivateSs);
  if (switched) {
    bus::Poke16(s, kSavedSs, cpu.ss);
    bus::Poke16(s, kSavedSp, cpu.sp);
    cpu.ss = bus::Peek16(s, kPrivateSs);
    cpu.sp = bus::Peek16(s, kPrivateSp);
  }
  // The second flags word records in its zero flag whether the stack stayed as it was;
  // then the register block, AX at the lowest address.
  const bus::Regs& r = cpu.r;
  const uint16_t frame[] = {
      static_cast<uint16_t>(switched ? entry_flags & ~bus::kZero : entry_flags | bus::kZero),
      r.bp,
      r.ds,
      r.es,
      r.si,
      r.di,
      r.dx,
      r.cx,
      r.bx,
      r.ax};
  machine.PushWords(cpu, frame);
  const uint16_t block = cpu.sp;

  bus::Cpu call = cpu;
  call.r.ds = call.r.es = bus::Peek16(s, kDataSeg);
  const uint16_t far_call[] = {block, s, kHandlerReturn};
  machine.PushWords(call, far_call);
  call.cs = bus::Peek16(s, kHandlerSeg);
  call.ip = bus::Peek16(s, kHandlerOff);
  machine.Execute(call);
  const uint16_t answer = call.r.ax;

  // Back from the block, as the handler left it, and the second flags word above it.
  uint16_t back[10];
  machine.PopWords(cpu, back);
  bus::Regs& out = cpu.r;
  out = {back[0], back[1], back[2], back[3], back[4], back[5], back[6], back[7], back[8]};
  const uint16_t second_flags = back[9];
  if ((second_flags & bus::kZero) == 0) {
    cpu.ss = bus::Peek16(s, kSavedSs);
    cpu.sp = bus::Peek16(s, kSavedSp);
  }
  cpu.flags = machine.Pop(cpu);

  if (answer == 0) return bus::Next::Return;
  cpu.cs = bus::Peek16(s, kPrevSeg);
  cpu.ip = bus::Peek16(s, kPrevOff);
  return bus::Next::Jump;
}

}  // namespace pc
