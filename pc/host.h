// What the virtual PC is attached to: a clock, a keyboard, standard input, a screen to show
// video memory on and a speaker. The terminal host serves a real user; the headless host
// serves tests. The machine calls these; nothing above the machine sees them.
#pragma once

#include <cstdint>

namespace pc {

class Machine;

// A local calendar date and time of day, as DOS reports it.
struct LocalTime {
  int16_t year = 1980;
  uint8_t month = 1, day = 1;
  uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
  uint8_t weekday = 2;  // 0 = Sunday
};

class Host {
 public:
  virtual ~Host() = default;

  // A colour adapter starts in text mode 3, a monochrome one in mode 7.
  virtual bool Colour() const = 0;

  virtual LocalTime Now() = 0;
  virtual uint64_t MonotonicNs() = 0;

  // Keyboard: hand over the keys that have arrived, without blocking.
  virtual void PollInput(Machine& machine) = 0;
  // The program waits: block for at most timeout_ms for input, hand it over. Returns false
  // when no key can ever arrive again (the keyboard is gone or the test script is spent).
  virtual bool WaitInput(Machine& machine, int timeout_ms) = 0;

  // DOS standard input: the console (the BIOS keyboard) or the bytes of a file or pipe.
  virtual bool StdinIsConsole() = 0;
  virtual bool StdinReady() = 0;  // a byte can be read without blocking
  virtual int StdinRead() = 0;    // the next byte, or -1 at the end of the input

  // Video memory or the cursor may have changed. `now`: the program is about to wait for a
  // key, so the screen should be brought up to date at once rather than at the next frame.
  virtual void ScreenUpdate(Machine& machine, bool now) = 0;

  // The speaker: a square wave of this frequency, or silence for 0.
  virtual void SpeakerTone(double frequency_hz) = 0;
};

}  // namespace pc
