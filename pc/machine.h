// The virtual PC: memory, native routines at far addresses, interrupt dispatch, ports, and
// the BIOS and DOS services that answer the program.
//
// The machine executes no x86 code. A far address that holds code holds a marker (an
// opcode the real processor does not use, then a routine number); entering that address
// runs the native routine with the register block, the flags and the stack.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bus.h"
#include "host_interface.h"
#include "idle_policy.h"

namespace pc {

class BiosKeyboard;
class BiosVideo;
class Dos;
class DosMemory;
class Speaker;

// DOS function 4Ch: the program has ended with this return code.
struct MachineHalt {
  uint8_t code;
};

// Something no real PC would survive, such as a jump to an address that holds no code.
class MachineFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How a run of the program ended.
struct RunResult {
  int status = 0;     // the process exit status
  std::string fault;  // set when the machine stopped on a fault
};

// Exit status of a run that ended on a machine fault.
inline constexpr int kFaultStatus = 70;

// The marker that names a native routine: two bytes of an undefined opcode, then the
// routine's number, little-endian.
inline constexpr uint8_t kMarker0 = 0x0F;
inline constexpr uint8_t kMarker1 = 0x0B;
inline constexpr uint16_t kMarkerBytes = 4;

class Machine {
 public:
  // Builds a machine in the state DOS leaves it in when it starts a program: vectors,
  // BIOS data, DOS, and the program's memory block with an empty command tail.
  explicit Machine(Host& host);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The machine the bus talks to. There is one at a time.
  static Machine& Current();

  Host& host() { return host_; }
  // What the host may touch of the machine: the host's calls are handed this.
  MachinePort& port() { return port_; }
  uint8_t* memory() { return memory_.get(); }

  // The command tail in the program segment prefix: the words joined with blanks, at most
  // 126 characters, as a DOS shell passes them.
  void SetCommandLine(const std::vector<std::string>& words);

  // Runs the program's entry routine until it ends through DOS function 4Ch, returns, or
  // stops on a machine fault.
  RunResult Run(const std::function<void()>& program);

  [[noreturn]] void Halt(uint8_t code);
  [[noreturn]] void Fault(const std::string& message);

  // Native routines.
  uint16_t AddRoutine(bus::Routine routine);
  void PlaceRoutine(bus::FarPtr at, uint16_t index);
  bus::FarPtr RomRoutine(bus::Routine routine);  // in the ROM segment
  // In the program's code segment; a nonzero key that was seen before gets its old address.
  bus::FarPtr ProgramRoutine(uintptr_t key, bus::Routine routine);
  uint16_t hook_entry_index() const { return hook_entry_index_; }

  bus::FarPtr Vector(uint8_t number) const;
  void SetVector(uint8_t number, bus::FarPtr target);
  // The vector as the BIOS and DOS had set it when the machine was built.
  bus::FarPtr StartVector(uint8_t number) const { return start_vectors_[number]; }

  // Execution. Interrupt and CallIsr are what the program's INT and PUSHF/CALL FAR do;
  // Execute runs from cpu.cs:ip until a routine returns.
  uint16_t Interrupt(uint8_t number, bus::Regs& regs);
  uint16_t CallIsr(bus::FarPtr target, bus::Regs& regs);
  void Execute(bus::Cpu& cpu);
  // Inline: an interrupt through a hook moves a dozen words.
  void Push(bus::Cpu& cpu, uint16_t value) {
    const uint16_t before = cpu.sp;
    cpu.sp = static_cast<uint16_t>(cpu.sp - 2);
    // The program's own stack sits above its heap; a private stack lives inside the heap.
    if (cpu.ss == program_.data_seg && before >= program_.heap_end && cpu.sp < program_.heap_end) {
      StackOverflow();
    }
    bus::Poke16(cpu.ss, cpu.sp, value);
  }
  // Pushes the words in turn, the first at the highest address, as that many Push calls do.
  // A run that stays clear of the heap's end and of the segment's wrap is written at once:
  // a hooked interrupt pushes a dozen words each way. The count is a constant, so that the
  // words are stored without a loop.
  template <size_t N>
  void PushWords(bus::Cpu& cpu, const uint16_t (&words)[N]) {
    constexpr size_t bytes = 2 * N;
    const bool crosses_heap = cpu.ss == program_.data_seg && cpu.sp >= program_.heap_end &&
                              cpu.sp - bytes < program_.heap_end;
    if (crosses_heap || cpu.sp < bytes) {
      for (uint16_t value : words) Push(cpu, value);
      return;
    }
    cpu.sp = static_cast<uint16_t>(cpu.sp - bytes);
    uint8_t* p = bus::At(cpu.ss, cpu.sp) + bytes;
    for (uint16_t value : words) {
      p -= 2;
      const uint8_t le[2] = {bus::Lo(value), bus::Hi(value)};
      std::memcpy(p, le, 2);
    }
  }
  uint16_t Pop(bus::Cpu& cpu) {
    const uint16_t value = bus::Peek16(cpu.ss, cpu.sp);
    cpu.sp = static_cast<uint16_t>(cpu.sp + 2);
    return value;
  }
  // Pops into the words in turn, the first from the lowest address, as that many Pop calls
  // do; a run that stays clear of the segment's wrap is read at once.
  template <size_t N>
  void PopWords(bus::Cpu& cpu, uint16_t (&words)[N]) {
    constexpr size_t bytes = 2 * N;
    if (cpu.sp > 0x10000 - bytes) {
      for (uint16_t& value : words) value = Pop(cpu);
      return;
    }
    const uint8_t* p = bus::At(cpu.ss, cpu.sp);
    for (uint16_t& value : words) {
      value = bus::Word(p[1], p[0]);
      p += 2;
    }
    cpu.sp = static_cast<uint16_t>(cpu.sp + bytes);
  }
  bus::FarPtr stack() const { return live_stack_; }
  void set_stack(bus::FarPtr ss_sp) { live_stack_ = ss_sp; }

  // Ports. An unmapped port reads FFh and ignores writes, as an empty bus does.
  using PortIn = std::function<uint8_t()>;
  using PortOut = std::function<void(uint8_t)>;
  void MapPort(uint16_t port, PortIn in, PortOut out);
  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);

  const bus::ProgramLayout& program() const { return program_; }

  // Idle (idle_policy.h holds the rule). A poll that finds no input: the machine sleeps on
  // the host's input when the policy says the program waits, and faults when it waits for a
  // key that can never come.
  void IdlePoll();
  // Sleeps on the host's input until `deadline_ns` of the monotonic clock or input arrives.
  // Faults when no deadline is given and no input can ever come.
  void SleepOnInput(uint64_t deadline_ns);
  // A key or a byte of input arrived, or the program took one.
  void InputArrived() { idle_.InputArrived(); }
  // The program read the DOS clock at `now_ns` on the tick that starts at `tick_us` (local
  // time); the next one starts at `next_ns` on the monotonic clock, and the next second at
  // `next_second_ns`. True when the program busy-waits on the clock and the machine has
  // slept to the next tick: the clock is to be read again. Faults when the clock stands
  // still.
  bool SawClock(int64_t tick_us, uint64_t now_ns, uint64_t next_ns, uint64_t next_second_ns);
  // The program read the adapter's status in this phase of the frame, which ends at
  // `next_ns`.
  void SawRetrace(uint64_t phase, uint64_t next_ns) { idle_.SawRetrace(phase, next_ns); }
  const IdlePolicy& idle() const { return idle_; }

  BiosKeyboard& keyboard() { return *keyboard_; }
  BiosVideo& video() { return *video_; }
  Dos& dos() { return *dos_; }
  DosMemory& dos_memory() { return *dos_memory_; }
  Speaker& speaker() { return *speaker_; }

 private:
  struct Port {
    uint16_t number;
    PortIn in;
    PortOut out;
  };

  const bus::Routine& RoutineAt(uint16_t seg, uint16_t off);
  [[noreturn]] void NoCodeAt(uint16_t seg, uint16_t off);
  const Port* FindPort(uint16_t port) const;
  [[noreturn]] void StackOverflow();
  uint16_t Enter(bus::FarPtr target, bus::Regs& regs);
  void LoadProgram();

  Host& host_;
  MachinePort port_{*this};
  // Allocated zeroed and untouched (calloc maps fresh pages for a block this size): most of
  // the megabyte is never written, and pages that are only read stay out of the resident
  // set.
  struct FreeMemory {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], FreeMemory> memory_;
  // A deque: a routine may define others while it runs, and adding one must not move it.
  std::deque<bus::Routine> routines_;
  // The same routines by number in one flat array: every INT looks up two or three of them,
  // and a deque's index is a division and two loads away.
  std::vector<const bus::Routine*> routine_at_;
  // The few mapped ports, looked up in turn: a table of every port number would hold four
  // megabytes of empty handlers.
  std::vector<Port> ports_;
  std::map<uintptr_t, bus::FarPtr> program_routines_;
  std::array<bus::FarPtr, 256> start_vectors_{};
  bus::ProgramLayout program_{};
  bus::FarPtr live_stack_{};
  uint16_t rom_next_ = 0;
  uint16_t code_next_ = 0;
  uint16_t hook_entry_index_ = 0;
  uint16_t dummy_index_ = 0;
  IdlePolicy idle_;

  std::unique_ptr<BiosKeyboard> keyboard_;
  std::unique_ptr<BiosVideo> video_;
  std::unique_ptr<DosMemory> dos_memory_;
  std::unique_ptr<Dos> dos_;
  std::unique_ptr<Speaker> speaker_;
};

// Flag helpers for native routines.
inline void SetCarry(bus::Cpu& cpu, bool on) {
  cpu.flags = static_cast<uint16_t>(on ? cpu.flags | bus::kCarry : cpu.flags & ~bus::kCarry);
}
inline void SetZero(bus::Cpu& cpu, bool on) {
  cpu.flags = static_cast<uint16_t>(on ? cpu.flags | bus::kZero : cpu.flags & ~bus::kZero);
}

}  // namespace pc
