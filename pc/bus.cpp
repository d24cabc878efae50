// The bus, served by the machine that exists at the time.
#include "bus.h"

#include <array>
#include <cstdlib>

#include "machine.h"

namespace bus {

uint8_t* current_memory = nullptr;

void NoMachine() {
  pc::Machine::Current();  // reports the use with no machine and aborts
  std::abort();
}

uint16_t Interrupt(uint8_t number, Regs& regs) {
  return pc::Machine::Current().Interrupt(number, regs);
}

uint16_t CallIsr(FarPtr target, Regs& regs) { return pc::Machine::Current().CallIsr(target, regs); }

uint8_t In(uint16_t port) { return pc::Machine::Current().In(port); }

void Out(uint16_t port, uint8_t value) { pc::Machine::Current().Out(port, value); }

FarPtr DefineRoutine(uintptr_t key, Routine routine) {
  return pc::Machine::Current().ProgramRoutine(key, std::move(routine));
}

FarPtr Stack() { return pc::Machine::Current().stack(); }

void SetStack(FarPtr ss_sp) { pc::Machine::Current().set_stack(ss_sp); }

ProgramLayout Program() { return pc::Machine::Current().program(); }

FarPtr StartVector(uint8_t number) { return pc::Machine::Current().StartVector(number); }

void Fault(const char* message) { pc::Machine::Current().Fault(message); }

std::span<const uint8_t, stub::kEntryBytes> HookEntryCode() {
  // The hook entry's marker, then INT 3 bytes: nothing behind the marker is ever run.
  static std::array<uint8_t, stub::kEntryBytes> code;
  code.fill(0xCC);
  const uint16_t index = pc::Machine::Current().hook_entry_index();
  code[0] = pc::kMarker0;
  code[1] = pc::kMarker1;
  code[2] = Lo(index);
  code[3] = Hi(index);
  return code;
}

}  // namespace bus
