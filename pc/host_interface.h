// What the virtual PC is attached to: a clock, a keyboard, standard input, a screen to show
// video memory on and a speaker. The terminal host serves a user at a terminal, the web
// host one at a browser page, the plain host a run with no terminal at all, and the
// headless host tests. The machine calls these; nothing above the machine sees them.
#pragma once

#include <cstdint>
#include <string>

#include "dos_clock.h"

namespace pc {

class Machine;

// What a host may touch of the machine it serves: the memory it reads the screen from, the
// BIOS keyboard it hands keys to, the idle rule it tells that input came, and the fault
// that ends a run which can go no further. Nothing else of the machine is a host's business.
class MachinePort {
 public:
  explicit MachinePort(Machine& machine) : machine_(machine) {}

  const uint8_t* memory() const;
  // Into the BIOS keyboard buffer; false when it is full, as the BIOS refuses a key then.
  bool PushKey(uint16_t key_word);
  void InputArrived();
  [[noreturn]] void Fault(const std::string& message) const;

 private:
  Machine& machine_;
};

class Host {
 public:
  // The deadline of a wait that only input can end.
  static constexpr uint64_t kNoDeadline = UINT64_MAX;

  virtual ~Host() = default;

  // The machine hands its port over when it is built and takes it back (null) when it
  // goes, for a host that needs it outside the calls below (the page's clock yields there).
  virtual void Attach(MachinePort* /*port*/) {}

  // A colour adapter starts in text mode 3, a monochrome one in mode 7.
  virtual bool Colour() const = 0;

  // The local wall clock in microseconds from 1970-01-01 00:00 of local time, read for the
  // program's DOS date and time; and a monotonic clock for everything else.
  virtual int64_t LocalMicros() = 0;
  virtual uint64_t MonotonicNs() = 0;

  // Keyboard: hand over the keys that have arrived, without blocking.
  virtual void PollInput(MachinePort& machine) = 0;
  // The program waits: block until a key or a byte of redirected standard input arrives or
  // the monotonic clock reaches `deadline_ns`, and hand the keys over. Returns false when
  // neither can ever arrive again (the keyboard is gone or the test script is spent, and
  // standard input is the console, at its end, or holds a byte the program has not taken);
  // a wait with a deadline still lasts until it (on a terminal that has hung up, the
  // terminal host ends the program instead: nobody is left to see it).
  virtual bool WaitInput(MachinePort& machine, uint64_t deadline_ns) = 0;

  // DOS standard input: the console (the BIOS keyboard) or the bytes of a file or pipe.
  virtual bool StdinIsConsole() = 0;
  virtual bool StdinReady() = 0;  // a byte can be read without blocking
  virtual int StdinRead() = 0;    // the next byte, or -1 at the end of the input

  // The program has seen a key or a byte of standard input: found it waiting, or `taken`
  // it. A host that prints the screen at the end keeps the one the program showed when it
  // first saw the key, the screen that waited for it.
  virtual void KeySeen(MachinePort& /*machine*/, bool /*taken*/) {}

  // Video memory or the cursor may have changed. `now`: the program is about to wait for a
  // key, so the screen should be brought up to date at once rather than at the next frame.
  virtual void ScreenUpdate(MachinePort& machine, bool now) = 0;

  // The speaker: a square wave of this frequency, or silence for 0.
  virtual void SpeakerTone(double frequency_hz) = 0;
};

}  // namespace pc
