// Record signatures, traps, the untrapped-error path and the exit.
#include "sy_err.h"

#include <cstdlib>
#include <cstring>

#include "bus.h"
#include "str.h"
#include "sy_dos.h"
#include "sy_state.h"
#include "sy_trap_check.h"

namespace sys {

struct TrapRecord {
  TrapRecord* link;      // the next outer trap
  bus::FarPtr stack;     // the machine stack at the save point
  std::jmp_buf context;  // the save point
};

State state;

}  // namespace sys

void SyResetState() {
  sys::state = sys::State{};
#ifdef ORX_TRAP_CHECK
  SyTrapCheckReset();
#endif
}

void SyCheckSig(const void* record, uint16_t signature) {
  if (record == nullptr) SyLongJmp(SyErrBadSig);
  uint16_t stored;
  std::memcpy(&stored, record, sizeof stored);
  const bool family = (signature & 0xFF) == 0;
  if (family ? (stored >> 8) != (signature >> 8) : stored != signature) SyLongJmp(SyErrBadSig);
}

// Never inlined: the trap check finds the save point by this function's frame.
[[gnu::noinline]] std::jmp_buf& SyTrap() {
  sys::state.last_error = 0;
  // Allocated before it is linked: if the heap is exhausted, the error goes to the trap
  // that was innermost before.
  auto* record = static_cast<sys::TrapRecord*>(SyAlloc(sizeof(sys::TrapRecord)));
  record->link = sys::state.trap_top;
  record->stack = bus::Stack();
  sys::state.trap_top = record;
#ifdef ORX_TRAP_CHECK
  SyTrapCheckArm();
#endif
  return record->context;
}

void SyUntrap() {
  if (sys::state.trap_top == nullptr) return;
  sys::TrapRecord* record = sys::state.trap_top;
  sys::state.trap_top = record->link;
  SyFree(record);
#ifdef ORX_TRAP_CHECK
  SyTrapCheckDisarm();
#endif
}

void SyLongJmp(int16_t code) {
  sys::state.last_error = code;
  if (sys::state.trap_top != nullptr) {
#ifdef ORX_TRAP_CHECK
    SyTrapCheckJump();
#endif
    std::jmp_buf context;
    std::memcpy(&context, &sys::state.trap_top->context, sizeof context);
    const bus::FarPtr stack = sys::state.trap_top->stack;
    SyUntrap();
    bus::SetStack(stack);
    std::longjmp(context, code);  // a code of 0 resumes the save point with 1
  }
  if (sys::state.term_hook != nullptr) {
    const SyHookFn hook = sys::state.term_hook;
    sys::state.term_hook = nullptr;
    hook();
  }
  if (sys::state.exit_hook != nullptr) {
    const SyHookFn hook = sys::state.exit_hook;
    sys::state.exit_hook = nullptr;
    hook();
  }
  SyTtyPuts("Untrapped error : SyLongJmp (");
  char number[8];
  SyTtyPuts(StrFromInt(number, code, 10));
  if (sys::state.err_text_hook != nullptr) sys::state.err_text_hook(code);
  SyTtyPuts(")\n\r");
  SyExit(code);
}

SyHookFn SySetTermHook(SyHookFn fn) { return sys::state.term_hook = fn; }
SyHookFn SySetExitHook(SyHookFn fn) { return sys::state.exit_hook = fn; }
SyErrTextFn SySetErrTextHook(SyErrTextFn fn) { return sys::state.err_text_hook = fn; }

int16_t SyErrGet() { return sys::state.last_error; }
void SyErrSet(int16_t code) { sys::state.last_error = code; }
void SyErrClear() { sys::state.last_error = 0; }

void SyExit(int16_t code) {
  RegBlock regs;
  regs.ax = static_cast<uint16_t>(0x4C00 | (static_cast<uint16_t>(code) & 0xFF));
  SyDos(&regs);
  std::abort();  // DOS does not come back from 4Ch
}

void SyTtyPutc(char ch) {
  const uint8_t c = static_cast<uint8_t>(ch);
  RegBlock regs;
  if (c != 0x07 && c != 0x08 && c != 0x0A && c != 0x0D) {
    regs.ax = static_cast<uint16_t>(0x0900 | c);
    regs.bx = 0x0070;
    regs.cx = 1;
    SyInt(0x10, &regs);
  }
  regs = RegBlock{};
  regs.ax = static_cast<uint16_t>(0x0E00 | c);
  regs.bx = 0x0070;
  SyInt(0x10, &regs);
}

void SyTtyPuts(const char* text) {
  while (*text != 0) SyTtyPutc(*text++);
}
