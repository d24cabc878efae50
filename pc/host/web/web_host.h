// A host for the web page: the machine runs in a worker of the page, and every wait of the
// program becomes a yield to the worker's event loop (the module is built with Asyncify, so
// a wait unwinds the program's stack into the host's sleep and winds it back when a key or
// the deadline wakes it). The worker's script keeps the key queue the page's keys arrive
// in, draws the screen on the page's view from the cells handed to it, has the page play
// the speaker through Web Audio and reads the browser's clocks. A link's `keys=` are DOS's
// redirected standard input, typed before the keyboard, as a pipe into the terminal
// program is.
#pragma once

#include <cstdint>
#include <string>

#include "held_stdin.h"
#include "host_interface.h"
#include "screen_state.h"

namespace pc {

struct RunResult;

class WebHost : public Host {
 public:
  // Takes the page's standard input, and hands it the character set of its screen text.
  explicit WebHost(bool colour);

  // The program has ended: the page shows the status, and a machine fault's message.
  void Ended(const RunResult& result);

  // Host
  void Attach(MachinePort* port) override { port_ = port; }
  bool Colour() const override { return colour_; }
  int64_t LocalMicros() override;
  uint64_t MonotonicNs() override;
  void PollInput(MachinePort& machine) override;
  bool WaitInput(MachinePort& machine, uint64_t deadline_ns) override;
  // Without a link's keys DOS reads the console.
  bool StdinIsConsole() override { return stdin_.IsConsole(); }
  bool StdinReady() override { return stdin_.Ready(); }
  int StdinRead() override { return stdin_.Read(); }
  void ScreenUpdate(MachinePort& machine, bool now) override;
  void SpeakerTone(double frequency_hz) override;

 private:
  // Moves the keys the page has queued into the BIOS's buffer; whether any came.
  bool TakeKeys(MachinePort& machine);
  // Yields to the page's event loop when the program has run long since it last did.
  void YieldIfLong(MachinePort& machine);
  // Hands the screen to the page when it differs from what was handed last.
  void PostScreen(MachinePort& machine, bool now);

  bool colour_;
  MachinePort* port_ = nullptr;  // the machine the clock yields for, while there is one
  HeldStdin stdin_;
  ScreenState screen_;
  ScreenState posted_;
  bool posted_once_ = false;
  uint64_t resumed_ns_ = 0;  // when the program last came back from the event loop
};

// Whether the page asks for the monochrome adapter.
bool WebPageMono();

}  // namespace pc
