// The host when there is no terminal: the screen stays in video memory and is printed as
// text when the program ends; keys come only from standard input.
#pragma once

#include "fd_stdin.h"
#include "host_interface.h"

namespace pc {

class PlainHost : public Host {
 public:
  PlainHost();

  bool Colour() const override { return true; }
  int64_t LocalMicros() override;
  uint64_t MonotonicNs() override;
  void PollInput(Machine&) override {}
  bool WaitInput(Machine&, uint64_t deadline_ns) override;
  bool StdinIsConsole() override { return stdin_.IsConsole(); }
  bool StdinReady() override { return stdin_.Ready(); }
  int StdinRead() override { return stdin_.Read(); }
  void ScreenUpdate(Machine&, bool) override {}
  void SpeakerTone(double) override {}

 private:
  FdStdin stdin_;
};

}  // namespace pc
