// The machine's bus: everything the program and its library may ask of the virtual PC.
//
// Software interrupts and far calls with a register block, port I/O, and memory at
// segment:offset. Nothing above the machine sees more of it than this header; the BIOS,
// DOS and the devices behind it are reached only through interrupts, ports and memory,
// as a DOS program reaches them.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <span>

namespace bus {

// One real-mode address space: 1 MiB, plus the 64 KiB less 16 bytes that segment FFFFh
// reaches above it, plus room behind that for a block of 64 K words, so that any block that
// a segment:offset and a 16-bit count address lies inside this array.
inline constexpr uint32_t kMemoryBytes = 0x130000;

// The nine register images of a call, in the order a DOS program's register block has them.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, di = 0, si = 0, es = 0, ds = 0, bp = 0;
};
static_assert(sizeof(Regs) == 18);

inline uint8_t Hi(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
inline uint8_t Lo(uint16_t word) { return static_cast<uint8_t>(word); }
inline uint16_t Word(uint8_t hi, uint8_t lo) { return static_cast<uint16_t>(hi << 8 | lo); }
inline void SetHi(uint16_t& word, uint8_t value) { word = Word(value, Lo(word)); }
inline void SetLo(uint16_t& word, uint8_t value) { word = Word(Hi(word), value); }

// Flags a service reports.
inline constexpr uint16_t kCarry = 0x0001;
inline constexpr uint16_t kZero = 0x0040;
inline constexpr uint16_t kInterruptEnable = 0x0200;

struct FarPtr {
  uint16_t seg = 0;
  uint16_t off = 0;
  friend bool operator==(FarPtr, FarPtr) = default;
};

// The processor state a native routine runs with: registers, flags, where it was entered
// (cs:ip), and the stack.
struct Cpu {
  Regs r;
  uint16_t flags = 0;
  uint16_t cs = 0, ip = 0;
  uint16_t ss = 0, sp = 0;
};

// A native routine returns to its caller, or jumps on to cs:ip as it left them.
enum class Next { Return, Jump };
using Routine = std::function<Next(Cpu&)>;

// The program's memory block as the loader laid it out.
struct ProgramLayout {
  uint16_t psp_seg;     // program segment prefix: the start of the program's memory block
  uint16_t code_seg;    // far addresses of the program's own routines
  uint16_t data_seg;    // the data segment: heap from heap_begin to heap_end, then the stack
  uint16_t heap_begin;  // offsets in the data segment
  uint16_t heap_end;
  uint16_t stack_top;
};

// The memory of the machine that exists, null while none does. Memory() is inline because
// every byte the program reads or writes passes through it.
extern uint8_t* current_memory;
[[noreturn]] void NoMachine();
inline uint8_t* Memory() {  // kMemoryBytes bytes, little-endian words
  if (current_memory == nullptr) NoMachine();
  return current_memory;
}
inline uint32_t Linear(uint16_t seg, uint16_t off) { return (uint32_t{seg} << 4) + off; }
inline uint8_t* At(uint16_t seg, uint16_t off) { return Memory() + Linear(seg, off); }
inline uint8_t Peek8(uint16_t seg, uint16_t off) { return *At(seg, off); }
inline void Poke8(uint16_t seg, uint16_t off, uint8_t value) { *At(seg, off) = value; }
inline uint16_t Peek16(uint16_t seg, uint16_t off) {
  uint8_t b[2];
  std::memcpy(b, At(seg, off), 2);
  return Word(b[1], b[0]);
}
inline void Poke16(uint16_t seg, uint16_t off, uint16_t value) {
  const uint8_t b[2] = {Lo(value), Hi(value)};
  std::memcpy(At(seg, off), b, 2);
}

// INT number, issued by the program with these registers; returns the flags it came back with.
uint16_t Interrupt(uint8_t number, Regs& regs);
// PUSHF and CALL FAR target: an interrupt handler called directly.
uint16_t CallIsr(FarPtr target, Regs& regs);

uint8_t In(uint16_t port);
void Out(uint16_t port, uint8_t value);

// Gives a native routine of the program a far address in the program's code segment. A
// nonzero key names the routine: asked again with the same key, the machine answers with
// the address it gave the first time.
FarPtr DefineRoutine(uintptr_t key, Routine routine);

// The program's stack registers. A non-local jump that unwinds nested calls puts back the
// stack it saved.
FarPtr Stack();
void SetStack(FarPtr ss_sp);

ProgramLayout Program();

// The vector as the machine's BIOS and DOS set it up before the program started. A vector
// that still holds it reaches the machine's own service, and nothing the program installed.
FarPtr StartVector(uint8_t number);

// Stops the machine on a fault of the program that no real PC would survive (a stray
// pointer handed to a service, say), with a message that says what happened.
[[noreturn]] void Fault(const char* message);

// An interrupt hook stub, at S:0 of a paragraph of the program heap: nine header words that
// the library writes, then the entry code, where the vector points. Reaching the entry code
// runs the machine's hook entry, which reads the words.
namespace stub {
inline constexpr uint16_t kDataSeg = 0;  // the handler's DS and ES
inline constexpr uint16_t kSavedSp = 2;  // the interrupted stack, while the private one is in use
inline constexpr uint16_t kSavedSs = 4;
inline constexpr uint16_t kPrivateSp = 6;  // the top of the hook's own stack
inline constexpr uint16_t kPrivateSs = 8;
inline constexpr uint16_t kPrevOff = 10;  // the vector as it was before the hook
inline constexpr uint16_t kPrevSeg = 12;
inline constexpr uint16_t kHandlerOff = 14;
inline constexpr uint16_t kHandlerSeg = 16;
inline constexpr uint16_t kEntry = 18;  // the entry code, behind the last header word
static_assert(kEntry == kHandlerSeg + 2);
inline constexpr uint16_t kEntryBytes = 107;
// The heap block that holds a stub: the entry code's end, and up to 15 bytes before S:0 to
// reach a paragraph boundary.
inline constexpr uint16_t kBlockBytes = kEntry + kEntryBytes + 15;
}  // namespace stub
std::span<const uint8_t, stub::kEntryBytes> HookEntryCode();

}  // namespace bus
