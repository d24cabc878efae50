// Reading keys: the fetch hook and the filters, DOS standard input, the keyboard BIOS and
// the idle hooks that run while a read waits.
#include "bus.h"
#include "kb.h"
#include "kb_state.h"
#include "sy_dos.h"

namespace kb {

State state;

}  // namespace kb

void KbResetState() { kb::state = kb::State{}; }

namespace {

constexpr KeyCode kLineFeed = 10;
constexpr KeyCode kCtrlZ = 26;  // DOS's end-of-file mark
constexpr uint16_t kNoKey = 0xFFFF;

KbIdleFn SetSlot(KbIdleFn* table, int16_t slot, KbIdleFn hook) {
  if (slot < 0 || slot >= kb::kIdleSlots) return nullptr;
  const KbIdleFn previous = table[slot];
  table[slot] = hook;
  return previous;
}

uint8_t DosChar(uint8_t function) {
  RegBlock regs;
  regs.ax = bus::Word(function, 0);
  SyDos(&regs);
  return bus::Lo(regs.ax);
}

}  // namespace

KeyCode KbGetKey() {
  for (;;) {
    KeyCode k = kb::state.fetch();
    if (kb::state.filter1 != nullptr) k = kb::state.filter1(k);
    if (k != 0 && kb::state.filter2 != nullptr) k = kb::state.filter2(k);
    if (k != 0) return k;
  }
}

int16_t KbHit() { return kb::state.ready() != 0 ? 1 : 0; }

void KbFlush() {
  while (KbReadyBios() != 0) KbReadBios();
}

void KbSetFetch(KbFetchFn fetch, KbReadyFn ready) {
  kb::state.fetch = fetch;
  kb::state.ready = ready;
}

KbFilterFn KbSetFilter(KbFilterFn filter) {
  const KbFilterFn previous = kb::state.filter1;
  kb::state.filter1 = filter;
  return previous;
}

KbFilterFn KbSetFilter2(KbFilterFn filter) {
  kb::state.filter2 = filter;
  return filter;
}

int16_t KbSetEscCode(int16_t on) {
  kb::state.esc_option = on;
  return on;
}

KeyCode KbFetchDos() {
  while (KbReadyDos() != 0) {
    const KeyCode k = KbReadDos();
    if (k == kLineFeed) continue;  // a file's CR LF is one Enter
    if (k == kCtrlZ) break;
    return k;
  }
  // Standard input has nothing more: from now on every read, KbHit's included, asks the BIOS.
  KbSetFetch(KbReadBios, KbReadyBios);
  return KbReadBios();
}

int16_t KbReadyDos() { return DosChar(0x0B) != 0 ? 1 : 0; }

// DOS hands an extended key over as two characters, 0 and then the scan code.
KeyCode KbReadDos() {
  KbIdleWait(KbReadyDos);
  const uint8_t ch = DosChar(0x07);
  if (ch != 0) return KbTranslate(ch);
  return KbTranslate(bus::Word(DosChar(0x07), 0));
}

int16_t KbReadyBios() { return KbPeekBios() != -1 ? 1 : 0; }

int16_t KbPeekBios() {
  const uint16_t word = KbBios(0x01);
  return word == kNoKey ? int16_t{-1} : static_cast<int16_t>(KbTranslate(word));
}

KeyCode KbReadBios() {
  KbIdleWait(KbReadyBios);
  return KbTranslate(KbBios(0x00));
}

int16_t KbPollBios() {
  return KbReadyBios() != 0 ? static_cast<int16_t>(KbReadBios()) : int16_t{-1};
}

int16_t KbEscPressed() { return KbPollBios() == 27 ? 1 : 0; }

// The predicate is asked twice at the top of a step and again between the two tables' hooks:
// a key that arrives while a hook runs is taken before the next hook starts, and each hook
// runs at most once per step.
void KbIdleWait(KbReadyFn ready) {
  for (int16_t i = 0;; i = static_cast<int16_t>((i + 1) % kb::kIdleSlots)) {
    if (ready() != 0) return;
    if (ready() != 0) return;
    if (kb::state.idle1[i] != nullptr) kb::state.idle1[i]();
    if (ready() != 0) return;
    if (kb::state.idle2[i] != nullptr) kb::state.idle2[i]();
  }
}

KbIdleFn KbSetIdle1(int16_t slot, KbIdleFn hook) { return SetSlot(kb::state.idle1, slot, hook); }
KbIdleFn KbSetIdle2(int16_t slot, KbIdleFn hook) { return SetSlot(kb::state.idle2, slot, hook); }

uint16_t KbShiftState() { return bus::Lo(KbBios(0x02)); }

// The BIOS answers "no key" for function 01h in the zero flag, and leaves AX alone then.
uint16_t KbBios(uint8_t function) {
  RegBlock regs;
  regs.ax = bus::Word(function, 0);
  const uint16_t flags = SyIntFlags(0x16, &regs);
  if (function == 0x01 && (flags & bus::kZero) != 0) return kNoKey;
  return regs.ax;
}
