// The host when there is no terminal: the screen stays in video memory and is printed as
// text when the program ends; keys come only from standard input.
#pragma once

#include <cstdint>

#include "fd_stdin.h"
#include "host_interface.h"
#include "screen_state.h"
#include "screen_text.h"

namespace pc {

class PlainHost : public Host {
 public:
  PlainHost();

  bool Colour() const override { return true; }
  int64_t LocalMicros() override;
  uint64_t MonotonicNs() override;
  void PollInput(MachinePort&) override {}
  bool WaitInput(MachinePort&, uint64_t deadline_ns) override;
  bool StdinIsConsole() override { return stdin_.IsConsole(); }
  bool StdinReady() override { return stdin_.Ready(); }
  int StdinRead() override { return stdin_.Read(); }
  void KeySeen(MachinePort& machine, bool taken) override;
  void ScreenUpdate(MachinePort&, bool) override {}
  void SpeakerTone(double) override {}

  // The screen to print when the program has ended (EndScreen).
  const ScreenState& ScreenToPrint(const uint8_t* memory) { return end_.ToPrint(memory); }

 private:
  FdStdin stdin_;
  EndScreen end_;
};

}  // namespace pc
