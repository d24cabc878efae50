// The trap rule checked (sy_trap_check.h). Compiled to nothing without ORX_TRAP_CHECK, so
// that every build may list the file and only the checking builds carry the check.
#ifdef ORX_TRAP_CHECK

#include "sy_trap_check.h"

#include <dlfcn.h>
#include <unwind.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sy_err.h"

// Where the sanitizers run, the offending stack is printed with its function names.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizers' own entry point, by its name.
extern "C" [[gnu::weak]] void __sanitizer_print_stack_trace();

namespace {

// The save points' frames, innermost last: the canonical frame address of SyTrap's own
// frame, which is its caller's stack pointer at the call. The frames a jump to that save
// point unwinds lie at or below it; the caller's own frame, which the jump resumes, above.
constexpr int kMostTraps = 64;
uintptr_t trap_frames[kMostTraps];
int traps = 0;  // may pass kMostTraps: the traps nested deeper are not checked

[[noreturn]] void Fail(const char* what, uintptr_t ip) {
  Dl_info info{};
  // An instruction address from the unwinder, as a pointer for the dynamic linker to name.
  const bool named =
      dladdr(reinterpret_cast<void*>(ip), &info) != 0 &&  // NOLINT(performance-no-int-to-ptr)
      info.dli_fname != nullptr;
  std::fprintf(stderr, "orrerix: trap check: %s (addr2line -fCe %s 0x%zx)\n", what,
               named ? info.dli_fname : "?",
               named ? ip - reinterpret_cast<uintptr_t>(info.dli_fbase) : ip);
  if (__sanitizer_print_stack_trace != nullptr) __sanitizer_print_stack_trace();
  std::abort();
}

// The exception tables' encodings of a value (the DWARF pointer encodings) that the
// compilers use in a language-specific data area.
constexpr uint8_t kOmit = 0xFF;
constexpr uint8_t kFormat = 0x0F, kApplication = 0x70, kIndirect = 0x80;
constexpr uint8_t kPcRelative = 0x10;

// A LEB128 number: seven bits a byte, low first; a signed one extends its last byte's top.
uintptr_t ReadLeb(const uint8_t*& p, bool is_signed) {
  uintptr_t value = 0;
  unsigned shift = 0;
  uint8_t byte = 0;
  do {
    byte = *p++;
    if (shift < 64) value |= uintptr_t{byte & 0x7Fu} << shift;
    shift += 7;
  } while ((byte & 0x80) != 0);
  if (is_signed && shift < 64 && (byte & 0x40) != 0) value |= ~uintptr_t{0} << shift;
  return value;
}
uintptr_t ReadUleb(const uint8_t*& p) { return ReadLeb(p, false); }
intptr_t ReadSleb(const uint8_t*& p) { return static_cast<intptr_t>(ReadLeb(p, true)); }

template <typename T>
uintptr_t ReadFixed(const uint8_t*& p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  p += sizeof value;
  return static_cast<uintptr_t>(value);
}

uintptr_t ReadEncoded(const uint8_t*& p, uint8_t encoding) {
  const uint8_t* at = p;
  uintptr_t value = 0;
  switch (encoding & kFormat) {
    case 0x00:
      value = ReadFixed<uintptr_t>(p);
      break;
    case 0x01:
      value = ReadUleb(p);
      break;
    case 0x02:
      value = ReadFixed<uint16_t>(p);
      break;
    case 0x03:
      value = ReadFixed<uint32_t>(p);
      break;
    case 0x04:
      value = ReadFixed<uint64_t>(p);
      break;
    case 0x09:
      value = static_cast<uintptr_t>(ReadSleb(p));
      break;
    case 0x0A:
      value = ReadFixed<int16_t>(p);
      break;
    case 0x0B:
      value = ReadFixed<int32_t>(p);
      break;
    case 0x0C:
      value = ReadFixed<int64_t>(p);
      break;
    default:
      Fail("an exception table in an encoding the check does not read", 0);
  }
  if (value == 0) return 0;
  switch (encoding & kApplication) {
    case 0x00:
      break;
    case kPcRelative:
      value += reinterpret_cast<uintptr_t>(at);
      break;
    default:
      Fail("an exception table in an encoding the check does not read", 0);
  }
  if ((encoding & kIndirect) != 0) {
    // The table holds the address of the value: it is read from there.
    const auto* pointer =
        reinterpret_cast<const uint8_t*>(value);  // NOLINT(performance-no-int-to-ptr)
    value = ReadFixed<uintptr_t>(pointer);
  }
  return value;
}

// Whether the call at `ip` of the function at `start`, whose language-specific data is at
// `lsda`, has a landing pad that destroys something: one whose actions are a cleanup alone
// (action 0) or include one (a filter of 0 in its chain). A pad that only catches (the
// terminate that guards a noexcept function among them) destroys nothing.
bool DestroysAt(const uint8_t* lsda, uintptr_t start, uintptr_t ip) {
  const uint8_t* p = lsda;
  const uint8_t lp_encoding = *p++;
  if (lp_encoding != kOmit) ReadEncoded(p, lp_encoding);
  if (*p++ != kOmit) ReadUleb(p);  // the offset of the type table
  const uint8_t call_site_encoding = *p++;
  const uintptr_t call_sites_size = ReadUleb(p);
  const uint8_t* actions = p + call_sites_size;
  while (p < actions) {
    const uintptr_t site = ReadEncoded(p, call_site_encoding);
    const uintptr_t size = ReadEncoded(p, call_site_encoding);
    const uintptr_t pad = ReadEncoded(p, call_site_encoding);
    const uintptr_t action = ReadUleb(p);
    if (ip < start + site) return false;  // the sites are sorted: the call has none
    if (ip >= start + site + size) continue;
    if (pad == 0) return false;
    if (action == 0) return true;
    for (const uint8_t* a = actions + action - 1;;) {
      if (ReadSleb(a) == 0) return true;
      const uint8_t* next_at = a;
      const intptr_t next = ReadSleb(a);
      if (next == 0) return false;
      a = next_at + next;
    }
  }
  return false;
}

struct Walk {
  uintptr_t function = 0;  // arming: SyTrap's address, whose frame is looked for
  uintptr_t limit = 0;     // jumping: the save point's frame
  uintptr_t found = 0;     // arming: SyTrap's frame; jumping: a call that destroys something
};

_Unwind_Reason_Code FindTrapFrame(_Unwind_Context* context, void* arg) {
  Walk& walk = *static_cast<Walk*>(arg);
  if (_Unwind_GetRegionStart(context) != walk.function) return _URC_NO_REASON;
  walk.found = _Unwind_GetCFA(context);
  return _URC_END_OF_STACK;
}

_Unwind_Reason_Code CheckFrame(_Unwind_Context* context, void* arg) {
  Walk& walk = *static_cast<Walk*>(arg);
  if (_Unwind_GetCFA(context) > walk.limit) return _URC_END_OF_STACK;
  int before = 0;
  uintptr_t ip = _Unwind_GetIPInfo(context, &before);
  if (before == 0) --ip;  // the return address: the call lies before it
  const auto* lsda = static_cast<const uint8_t*>(_Unwind_GetLanguageSpecificData(context));
  if (lsda == nullptr || !DestroysAt(lsda, _Unwind_GetRegionStart(context), ip)) {
    return _URC_NO_REASON;
  }
  walk.found = ip;
  return _URC_END_OF_STACK;
}

}  // namespace

void SyTrapCheckArm() {
  Walk walk;
  walk.function = reinterpret_cast<uintptr_t>(&SyTrap);
  _Unwind_Backtrace(FindTrapFrame, &walk);
  if (walk.found == 0) Fail("the trap's save point is not on the stack", 0);
  if (traps < kMostTraps) trap_frames[traps] = walk.found;
  ++traps;
}

void SyTrapCheckDisarm() {
  if (traps > 0) --traps;
}

void SyTrapCheckReset() { traps = 0; }

void SyTrapCheckJump() {
  if (traps == 0 || traps > kMostTraps) return;
  Walk walk;
  walk.limit = trap_frames[traps - 1];
  _Unwind_Backtrace(CheckFrame, &walk);
  if (walk.found != 0) {
    Fail("an error jumps to its trap over a frame that holds an object to destroy", walk.found);
  }
}

#endif  // ORX_TRAP_CHECK
