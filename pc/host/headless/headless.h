// A host for tests: a settable clock that moves on in controlled steps, keys and standard
// input from a script, the screen read back from video memory, and a trace of the speaker.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "held_stdin.h"
#include "host_interface.h"

namespace pc {

class HeadlessHost : public Host {
 public:
  struct Tone {
    int64_t at_us;  // clock time of the change
    double frequency_hz;
  };

  explicit HeadlessHost(bool colour = true);

  // The clock: local time in microseconds. Every reading of the DOS date or time moves it on
  // by the step (10 ms unless set), so that a program waiting on the clock sees it move.
  void SetTime(const LocalTime& t);
  void SetTime(int year, int month, int day, int hour, int minute, int second, int hundredths = 0);
  void SetClockStep(int64_t micros) { step_us_ = micros; }
  void Advance(int64_t micros) { now_us_ += micros; }
  int64_t now_us() const { return now_us_; }

  // Keys, delivered to the keyboard buffer once the clock reaches their time (at once by
  // default) and while the buffer has room: a key finding it full waits, as a typist would
  // be held up. A program that waits for a key with nothing left in the script ends with a
  // machine fault instead of hanging; so does one that goes on for kSpentScriptUs of the
  // clock after the last key of its script without waiting for another (a key that sent
  // it into a loop that never waits, such as a clock's).
  static constexpr int64_t kSpentScriptUs = 60'000'000;
  void Key(uint16_t key_word, int64_t delay_us = 0);
  void Type(std::string_view text, int64_t delay_us = 0);
  size_t keys_pending() const { return script_.size(); }

  // Standard input: the console unless bytes are given, which then stand for a file or pipe.
  void SetStdin(std::string bytes);

  // The screen as the adapter shows it (ShownPage): the current page of the current mode,
  // cells past the mode's columns 0; all 0 while no machine is attached.
  uint16_t Cell(int row, int col) const;
  std::string Row(int row) const;  // 80 characters, code page 437 bytes as they are
  std::string ScreenText() const;  // all 25 rows, trailing blanks cut, joined with '\n'
  int screen_updates() const { return screen_updates_; }

  const std::vector<Tone>& tones() const { return tones_; }

  // Host
  void Attach(MachinePort* port) override { port_ = port; }
  bool Colour() const override { return colour_; }
  int64_t LocalMicros() override;
  uint64_t MonotonicNs() override;
  void PollInput(MachinePort& machine) override;
  bool WaitInput(MachinePort& machine, uint64_t deadline_ns) override;
  bool StdinIsConsole() override { return stdin_.IsConsole(); }
  bool StdinReady() override { return stdin_.Ready(); }
  int StdinRead() override { return stdin_.Read(); }
  void ScreenUpdate(MachinePort& machine, bool now) override;
  void SpeakerTone(double frequency_hz) override;

 private:
  struct Event {
    int64_t due_us;
    uint16_t key_word;
  };
  void Deliver(MachinePort& machine);
  // Faults once the script is spent and the program has run on kSpentScriptUs past it.
  void CheckSpent(const MachinePort& machine) const;

  bool colour_;
  MachinePort* port_ = nullptr;  // the machine whose screen Cell reads
  int64_t now_us_ = 0;
  int64_t step_us_ = 10'000;
  uint64_t mono_extra_ns_ = 0;
  std::deque<Event> script_;
  int64_t spent_at_us_ = -1;  // when the last key of a script was delivered; -1 none yet
  HeldStdin stdin_;
  int screen_updates_ = 0;
  std::vector<Tone> tones_;
};

}  // namespace pc
