// The host when there is no terminal: the screen stays in video memory and is printed as
// text when the program ends; keys come only from standard input.
#pragma once

#include <cstdint>

#include "fd_stdin.h"
#include "host_interface.h"
#include "screen_state.h"

namespace pc {

class PlainHost : public Host {
 public:
  PlainHost();

  // The machine's memory is where the screen is kept whenever the program notices a key.
  void Attach(MachinePort* port) override { memory_ = port != nullptr ? port->memory() : nullptr; }
  bool Colour() const override { return true; }
  int64_t LocalMicros() override;
  uint64_t MonotonicNs() override;
  void PollInput(MachinePort&) override {}
  bool WaitInput(MachinePort&, uint64_t deadline_ns) override;
  bool StdinIsConsole() override { return stdin_.IsConsole(); }
  bool StdinReady() override;
  int StdinRead() override;
  void ScreenUpdate(MachinePort&, bool) override {}
  void SpeakerTone(double) override {}

  // The screen to print when the program has ended: the final one, or, when the program
  // cleared it on the way out, the one it showed when it last noticed a key (the screen it
  // waited on, an error screen or the panels before F10 and Y); a blank screen when there
  // was none.
  const ScreenState& ScreenToPrint(const uint8_t* memory);

 private:
  void NoticeKey();

  FdStdin stdin_;
  const uint8_t* memory_ = nullptr;
  bool noticed_ = false;  // the next byte of input has been seen, and the screen with it
  ScreenState key_screen_, final_screen_;
};

}  // namespace pc
