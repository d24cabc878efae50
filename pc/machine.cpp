/*
 * Builds the virtual PC and carries the program's interrupts, port accesses and idle waits to
 * native code. An interrupt goes from the vector table to Enter, which pushes a return frame, and
 * on to Execute, which runs the routine named by the marker at cs:ip and follows jumps until one
 * returns. Nested entries are linked by live_stack_: each starts from the stack recorded there and
 * puts it back on return. Halts and faults travel as exceptions up to Run, which turns them into a
 * result. Polls and clock readings go to the idle policy, whose answer decides whether the machine
 * sleeps on the host.
 */
#include "machine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "bios_keyboard.h"
#include "bios_video.h"
#include "dos.h"
#include "dos_memory.h"
#include "hook_entry.h"
#include "memory_map.h"
#include "speaker.h"

namespace pc {
namespace {

Machine* current = nullptr;

// Where a native service "returns to" when the machine enters it: a marker in ROM that is
// never run, because the dispatcher returns to its native caller instead.
constexpr bus::FarPtr kReturnAddress{map::kRomSeg, 0xFFF0};

// The 8086 keeps bit 1 of the flags set; the program runs with interrupts enabled.
constexpr uint16_t kProgramFlags = 0x0002 | bus::kInterruptEnable;

// A chain of jumps this long without a return is a loop in the vectors.
constexpr unsigned kMaxJumps = 100000;

std::string Hex4(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

}  // namespace

Machine::Machine(Host& host)
    : host_(host), memory_(static_cast<uint8_t*>(std::calloc(bus::kMemoryBytes, 1))) {
  if (memory_ == nullptr) throw std::bad_alloc();
  // Thrown before either global is touched, and a constructor that throws runs no destructor, so
  // the first machine stays current.
  if (current != nullptr) throw MachineFault("a second machine was built while one exists");
  current = this;
  // Must come before the first PlaceRoutine and SetVector below, which write through the bus.
  bus::current_memory = memory_.get();
  host_.Attach(&port_);

  dummy_index_ = AddRoutine([](bus::Cpu&) { return bus::Next::Return; });
  hook_entry_index_ = AddRoutine([this](bus::Cpu& cpu) { return HookEntry(*this, cpu); });
  const bus::FarPtr dummy{map::kRomSeg, rom_next_};
  PlaceRoutine(dummy, dummy_index_);
  rom_next_ = static_cast<uint16_t>(rom_next_ + kMarkerBytes);
  // With every vector on the dummy, an INT that nothing serves returns with its registers
  // unchanged instead of faulting. The services are built afterwards, so the vectors they set
  // replace the dummy.
  for (int n = 0; n < 256; ++n) SetVector(static_cast<uint8_t>(n), dummy);
  PlaceRoutine(kReturnAddress, dummy_index_);

  LoadProgram();
  keyboard_ = std::make_unique<BiosKeyboard>(*this);
  video_ = std::make_unique<BiosVideo>(*this);
  dos_memory_ = std::make_unique<DosMemory>(*this);
  dos_ = std::make_unique<Dos>(*this);
  speaker_ = std::make_unique<Speaker>(*this);
  // Copied last, so that it includes what the constructors above set; a later SetVector leaves the
  // copy alone.
  for (int n = 0; n < 256; ++n)
    start_vectors_[static_cast<size_t>(n)] = Vector(static_cast<uint8_t>(n));
}

Machine::~Machine() {
  host_.Attach(nullptr);
  if (current == this) {
    current = nullptr;
    bus::current_memory = nullptr;
  }
}

Machine& Machine::Current() {
  if (current == nullptr) {
    std::fputs("orrerix: the bus was used with no machine running\n", stderr);
    std::abort();
  }
  return *current;
}

// With the map's values the PSP is at segment 0101h, the code at 0111h and the data at 0211h, and
// the stack starts at 0211:FFFE.
void Machine::LoadProgram() {
  const uint16_t psp = static_cast<uint16_t>(map::kFirstMcbSeg + 1);
  program_.psp_seg = psp;
  program_.code_seg = static_cast<uint16_t>(psp + map::kPspParas);
  program_.data_seg = static_cast<uint16_t>(program_.code_seg + map::kCodeParas);
  program_.heap_begin = map::kHeapBegin;
  program_.heap_end = map::kHeapEnd;
  program_.stack_top = map::kStackTop;
  live_stack_ = {program_.data_seg, program_.stack_top};

  // The PSP: INT 20h at its start, the segment above the block at offset 2, and an empty
  // command tail at 80h.
  bus::Poke16(psp, 0x00, 0x20CD);
  bus::Poke16(psp, 0x02, map::kMemoryTopSeg);
  SetCommandLine({});
}

// Each word gets a blank before it, the first one too: "a" and "b" give " a b", length 4. No words
// give length 0 and the carriage return at 81h.
void Machine::SetCommandLine(const std::vector<std::string>& words) {
  std::string tail;
  for (const std::string& word : words) {
    tail += ' ';
    tail += word;
  }
  // The text starts at 81h, so 126 characters put the closing carriage return at FFh, the last
  // byte of the PSP. One more would push it into the first marker of the code segment.
  if (tail.size() > 126) tail.resize(126);
  const uint16_t psp = program_.psp_seg;
  bus::Poke8(psp, 0x80, static_cast<uint8_t>(tail.size()));
  for (size_t i = 0; i < tail.size(); ++i) {
    bus::Poke8(psp, static_cast<uint16_t>(0x81 + i), static_cast<uint8_t>(tail[i]));
  }
  bus::Poke8(psp, static_cast<uint16_t>(0x81 + tail.size()), 0x0D);
}

// A program that simply returns gets status 0. The speaker is silenced after a return, a halt or a
// fault; an exception of another type passes through.
RunResult Machine::Run(const std::function<void()>& program) {
  RunResult result;
  try {
    program();
  } catch (const MachineHalt& halt) {
    result.status = halt.code;
  } catch (const MachineFault& fault) {
    result.status = kFaultStatus;
    result.fault = fault.what();
  }
  speaker_->Silence();
  return result;
}

void Machine::Halt(uint8_t code) { throw MachineHalt{code}; }

void Machine::Fault(const std::string& message) { throw MachineFault(message); }

uint16_t Machine::AddRoutine(bus::Routine routine) {
  // The marker has 16 bits for the number. Routines are never removed, so a number stays good for
  // the machine's life.
  if (routines_.size() >= 0xFFFF) Fault("too many native routines");
  routines_.push_back(std::move(routine));
  routine_at_.push_back(&routines_.back());
  return static_cast<uint16_t>(routines_.size() - 1);
}

// Number 0102h is stored as 0F 0B 02 01. Several addresses may carry the same number, as the
// dummy's do.
void Machine::PlaceRoutine(bus::FarPtr at, uint16_t index) {
  uint8_t* p = bus::At(at.seg, at.off);
  p[0] = kMarker0;
  p[1] = kMarker1;
  p[2] = bus::Lo(index);
  p[3] = bus::Hi(index);
}

bus::FarPtr Machine::RomRoutine(bus::Routine routine) {
  // The last marker that fits is at FFE8h, which keeps the area clear of the return address at
  // FFF0h.
  if (rom_next_ >= kReturnAddress.off - kMarkerBytes)
    Fault("the ROM has no room for another routine");
  const bus::FarPtr at{map::kRomSeg, rom_next_};
  PlaceRoutine(at, AddRoutine(std::move(routine)));
  rom_next_ = static_cast<uint16_t>(rom_next_ + kMarkerBytes);
  return at;
}

// For a known key the routine passed in is dropped and the first one stays in force. Key 0 is
// never remembered, so each such call takes a new marker.
bus::FarPtr Machine::ProgramRoutine(uintptr_t key, bus::Routine routine) {
  if (key != 0) {
    if (const auto known = program_routines_.find(key); known != program_routines_.end()) {
      return known->second;
    }
  }
  // The segment is 4096 bytes, so the last marker goes at 0FFCh and 1024 fit.
  if (code_next_ > map::kCodeParas * 16 - kMarkerBytes) {
    Fault("the program's code segment has no room for another routine");
  }
  const bus::FarPtr at{program_.code_seg, code_next_};
  PlaceRoutine(at, AddRoutine(std::move(routine)));
  code_next_ = static_cast<uint16_t>(code_next_ + kMarkerBytes);
  if (key != 0) program_routines_[key] = at;
  return at;
}

// Offset first, then segment, both low byte first: vector 21h is read from 84h to 87h.
bus::FarPtr Machine::Vector(uint8_t number) const {
  const uint16_t off = static_cast<uint16_t>(number * 4);
  uint8_t b[4];
  std::copy_n(memory_.get() + off, 4, b);
  return {bus::Word(b[3], b[2]), bus::Word(b[1], b[0])};
}

void Machine::SetVector(uint8_t number, bus::FarPtr target) {
  const uint16_t off = static_cast<uint16_t>(number * 4);
  bus::Poke16(map::kVectorSeg, off, target.off);
  bus::Poke16(map::kVectorSeg, static_cast<uint16_t>(off + 2), target.seg);
}

// Every INT passes here two or three times: the message is built out of line, so that the
// look-up itself keeps a small frame.
const bus::Routine& Machine::RoutineAt(uint16_t seg, uint16_t off) {
  const uint8_t* p = bus::At(seg, off);
  const uint16_t index = bus::Word(p[3], p[2]);
  if (p[0] != kMarker0 || p[1] != kMarker1 || index >= routine_at_.size()) NoCodeAt(seg, off);
  return *routine_at_[index];
}

void Machine::NoCodeAt(uint16_t seg, uint16_t off) {
  Fault("the program jumped to " + Hex4(seg) + ":" + Hex4(off) + ", which holds no code");
}

void Machine::StackOverflow() { Fault("the program's stack overflowed into its heap"); }

// Only trivially destructible objects live in the frames between the program and the
// routines it reaches: a trapped error unwinds them with a non-local jump.
void Machine::Execute(bus::Cpu& cpu) {
  for (unsigned jumps = 0;; ++jumps) {
    const bus::Routine& routine = RoutineAt(cpu.cs, cpu.ip);
    // A routine may raise an interrupt itself, and Enter then starts from live_stack_. Left stale,
    // it would let the new frame overwrite words still in use.
    live_stack_ = {cpu.ss, cpu.sp};
    if (routine(cpu) == bus::Next::Return) return;
    if (jumps >= kMaxJumps) Fault("the interrupt vectors jump in a circle");
  }
}

// From a stack at FFFEh the flags go to FFFCh, the return segment to FFFAh and the offset to
// FFF8h. The stack is restored from the saved copy, so it does not matter whether the routine
// popped this frame. The flags returned are those left in the cpu, not the pushed ones.
uint16_t Machine::Enter(bus::FarPtr target, bus::Regs& regs) {
  const bus::FarPtr saved = live_stack_;
  bus::Cpu cpu;
  cpu.r = regs;
  cpu.flags = kProgramFlags;
  cpu.ss = saved.seg;
  cpu.sp = saved.off;
  // The frame an INT or a PUSHF and CALL FAR leaves: flags, then the return address.
  const uint16_t frame[] = {cpu.flags, kReturnAddress.seg, kReturnAddress.off};
  PushWords(cpu, frame);
  cpu.cs = target.seg;
  cpu.ip = target.off;
  Execute(cpu);
  regs = cpu.r;
  live_stack_ = saved;
  host_.ScreenUpdate(port_, false);
  return cpu.flags;
}

// The vector is looked up at each call, so a hook the program has just set takes effect at once.
uint16_t Machine::Interrupt(uint8_t number, bus::Regs& regs) { return Enter(Vector(number), regs); }

uint16_t Machine::CallIsr(bus::FarPtr target, bus::Regs& regs) { return Enter(target, regs); }

// Mapping a port again replaces its handlers, so a number occurs once at most.
void Machine::MapPort(uint16_t port, PortIn in, PortOut out) {
  for (Port& p : ports_) {
    if (p.number == port) {
      p = Port{port, std::move(in), std::move(out)};
      return;
    }
  }
  ports_.push_back(Port{port, std::move(in), std::move(out)});
}

// The pointer leads into ports_ and holds only until MapPort adds an entry.
const Machine::Port* Machine::FindPort(uint16_t port) const {
  for (const Port& p : ports_) {
    if (p.number == port) return &p;
  }
  return nullptr;
}

uint8_t Machine::In(uint16_t port) {
  const Port* p = FindPort(port);
  // A port mapped without a read handler also gives FFh.
  return p != nullptr && p->in ? p->in() : uint8_t{0xFF};
}

void Machine::Out(uint16_t port, uint8_t value) {
  // The policy hears of every write, even to a port that nothing handles.
  idle_.PortWritten();
  const Port* p = FindPort(port);
  if (p != nullptr && p->out) p->out(value);
}

const uint8_t* MachinePort::memory() const { return machine_.memory(); }
bool MachinePort::PushKey(uint16_t key_word) { return machine_.keyboard().Push(key_word); }
void MachinePort::InputArrived() { machine_.InputArrived(); }
void MachinePort::Fault(const std::string& message) const { machine_.Fault(message); }

void Machine::IdlePoll() {
  if (const std::optional<uint64_t> until_ns = idle_.AtPoll(memory_.get())) {
    SleepOnInput(*until_ns);
  }
}

bool Machine::SawClock(int64_t tick_us, uint64_t now_ns, uint64_t next_ns,
                       uint64_t next_second_ns) {
  const std::optional<uint64_t> until_ns = idle_.SawClock(tick_us, now_ns, next_ns, next_second_ns);
  if (!until_ns) return false;
  // Tested before sleeping, so that a stopped clock ends in a fault and not in one more wait.
  if (idle_.ClockStoodStill()) {
    Fault("the DOS clock has not ticked in " + std::to_string(kStoppedClockNs / 1'000'000'000) +
          " seconds of waiting on it: the host's clock stands still");
  }
  SleepOnInput(*until_ns);
  // The caller's tick dates from before the sleep, hence the need to read again.
  return true;
}

void Machine::SleepOnInput(uint64_t deadline_ns) {
  host_.ScreenUpdate(port_, true);
  // A false answer with a deadline is no error, and the program runs on; without one, nothing
  // could ever wake it.
  if (!host_.WaitInput(port_, deadline_ns) && deadline_ns == Host::kNoDeadline) {
    Fault("the program waits for a key, and no more input will come");
  }
}

}  // namespace pc
