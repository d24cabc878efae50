#include "dos.h"

#include "bios_keyboard.h"
#include "dos_clock.h"
#include "dos_memory.h"
#include "machine.h"
#include "memory_map.h"

namespace pc {
namespace {

// What function 07h gives at the end of redirected input: Ctrl-Z, DOS's end-of-file mark.
constexpr uint8_t kEndOfInput = 0x1A;

void Fail(bus::Cpu& cpu, uint16_t code) {
  cpu.r.ax = code;
  SetCarry(cpu, true);
}

}  // namespace

Dos::Dos(Machine& machine) : machine_(machine) {
  const bus::FarPtr entry{map::kDosSeg, 0};
  machine_.PlaceRoutine(entry, machine_.AddRoutine([this](bus::Cpu& cpu) {
    Dispatch(cpu);
    return bus::Next::Return;
  }));
  machine_.SetVector(0x21, entry);
}

bool Dos::Ready() {
  Host& host = machine_.host();
  if (!host.StdinIsConsole()) return host.StdinReady();
  host.PollInput(machine_.port());
  return pending_scan_.has_value() || machine_.keyboard().Peek().has_value();
}

bool Dos::StdinReady() {
  if (!Ready()) machine_.IdlePoll();  // input may come while the machine sleeps
  const bool ready = Ready();
  if (ready) {
    machine_.InputArrived();
    machine_.host().KeySeen(machine_.port(), false);
  }
  return ready;
}

uint8_t Dos::ReadStdin() {
  Host& host = machine_.host();
  if (!host.StdinIsConsole()) {
    const int byte = host.StdinRead();
    if (byte >= 0) {
      past_end_ = false;
      host.KeySeen(machine_.port(), true);
      machine_.InputArrived();
      return static_cast<uint8_t>(byte);
    }
    // The end of the input reads as its mark. A program that reads on past it waits for
    // input that can never come, like one that polls for it.
    if (past_end_) machine_.IdlePoll();
    past_end_ = true;
    return kEndOfInput;
  }
  if (pending_scan_) {
    const uint8_t scan = *pending_scan_;
    pending_scan_.reset();
    return scan;
  }
  BiosKeyboard& keyboard = machine_.keyboard();
  keyboard.WaitForKey();
  host.KeySeen(machine_.port(), true);
  const uint16_t key = *keyboard.Pop();
  // An extended key reaches a DOS program as two characters: 0, then the scan code.
  if (bus::Lo(key) == 0) pending_scan_ = bus::Hi(key);
  return bus::Lo(key);
}

// The date and time at the start of the current tick. A program that busy-waits on the
// clock is put to sleep to the next tick, and then reads the clock of that tick.
LocalTime Dos::ReadClock() {
  Host& host = machine_.host();
  for (;;) {
    // The monotonic clock first: a test host moves its local clock on when it is read.
    const uint64_t mono_ns = host.MonotonicNs();
    const int64_t local_us = host.LocalMicros();
    const int64_t tick_us = TickStartMicros(local_us);
    const int64_t next_us = NextTickMicros(local_us);
    const int64_t within_us = (local_us % 1'000'000 + 1'000'000) % 1'000'000;
    const int64_t second_us = local_us - within_us + 1'000'000;
    if (!machine_.SawClock(tick_us, mono_ns,
                           mono_ns + static_cast<uint64_t>(next_us - local_us) * 1000,
                           mono_ns + static_cast<uint64_t>(second_us - local_us) * 1000)) {
      return LocalFromMicros(tick_us);
    }
  }
}

void Dos::Dispatch(bus::Cpu& cpu) {
  bus::Regs& r = cpu.r;
  const uint8_t al = bus::Lo(r.ax);
  DosMemory& memory = machine_.dos_memory();
  DosMemError error{};
  SetCarry(cpu, false);
  switch (bus::Hi(r.ax)) {
    case 0x07:  // console input without echo
      bus::SetLo(r.ax, ReadStdin());
      break;
    case 0x0B:  // input status
      bus::SetLo(r.ax, StdinReady() ? 0xFF : 0x00);
      break;
    case 0x25:  // set interrupt vector
      machine_.SetVector(al, {r.ds, r.dx});
      break;
    case 0x35: {  // get interrupt vector
      const bus::FarPtr v = machine_.Vector(al);
      r.es = v.seg;
      r.bx = v.off;
      break;
    }
    case 0x2A: {  // get date
      const LocalTime t = ReadClock();
      r.cx = static_cast<uint16_t>(t.year);
      r.dx = bus::Word(t.month, t.day);
      bus::SetLo(r.ax, t.weekday);
      break;
    }
    case 0x2C: {  // get time
      const LocalTime t = ReadClock();
      r.cx = bus::Word(t.hour, t.minute);
      r.dx = bus::Word(t.second, t.hundredths);
      break;
    }
    case 0x48:  // allocate memory
      if (const std::optional<uint16_t> seg =
              memory.Allocate(r.bx, machine_.program().psp_seg, error)) {
        r.ax = *seg;
      } else {
        Fail(cpu, error.code);
        if (error.code == kDosErrNoMemory) r.bx = error.largest;
      }
      break;
    case 0x49:  // free memory
      if (!memory.Free(r.es, error)) Fail(cpu, error.code);
      break;
    case 0x4A:  // resize a block
      if (!memory.Resize(r.es, r.bx, error)) {
        Fail(cpu, error.code);
        if (error.code == kDosErrNoMemory) r.bx = error.largest;
      }
      break;
    case 0x4C:  // end the program
      machine_.Halt(al);
    default:
      Fail(cpu, kDosErrInvalidFunction);
      break;
  }
}

}  // namespace pc
