// The host on the user's terminal: the screen and keyboard are the controlling terminal
// (even with standard input or output redirected), standard input is DOS's, the clock is
// the system's, the speaker the sound card (or the terminal's bell where none opens).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "alsa_speaker.h"
#include "cell_style.h"
#include "clock.h"
#include "fd_stdin.h"
#include "host_interface.h"
#include "key_input.h"
#include "screen_state.h"
#include "screen_text.h"
#include "screen_writer.h"
#include "term_caps.h"
#include "terminal_session.h"

namespace pc {

class TerminalHost;

// The notice shown instead of the screen on a terminal of `rows` x `cols`, too small for a
// screen of `need_cols` x 25: a shorter form on a narrower terminal, so that it always fits.
std::string TooSmallNotice(int rows, int cols, int need_cols);

// What the controlling terminal offers the program.
struct TerminalOpening {
  std::unique_ptr<TerminalHost> host;  // none: run without a terminal, or not at all
  std::string refusal;                 // the run must not start, because of this
  std::string note;                    // for standard error when the program has ended
};

class TerminalHost : public Host {
 public:
  // A host on the controlling terminal; with TERM unset or unknown to terminfo, on the
  // built-in description, and a note that says so. No host when there is no terminal, or
  // TERM names one that cannot address the cursor while standard input is redirected (the
  // run goes on without a terminal); a refusal when it names one while standard input is the
  // terminal, where the program could show nothing and take the user's keys.
  static TerminalOpening Open();
  // A host on `fd`, a terminal that is the process's controlling one, with these
  // capabilities. Takes over the descriptor. `clock` is the monotonic clock that paces the
  // frames and that the machine reads; a test passes one it steps itself.
  TerminalHost(int fd, std::unique_ptr<TermCaps> caps, Palette palette,
               std::function<uint64_t()> clock = SystemMonotonicNs);

  // Takes the terminal over for the machine's screen.
  void Start(MachinePort& machine);
  // Gives the terminal back as it was found and prints the final screen's text to
  // standard output. The destructor does it if nobody did.
  void Finish();
  // The screen to print when the program has ended (EndScreen), and whether a terminal of
  // the host's is shown it in ASCII stand-ins (outside a UTF-8 locale, or where box
  // characters are drawn two columns wide).
  const ScreenState& ScreenToPrint(const uint8_t* memory) { return end_.ToPrint(memory); }
  bool PrintsAscii() const { return writer_.ascii_glyphs(); }

  bool Colour() const override { return palette_ != Palette::kMono; }
  int64_t LocalMicros() override;
  uint64_t MonotonicNs() override;
  void PollInput(MachinePort& machine) override;
  bool WaitInput(MachinePort& machine, uint64_t deadline_ns) override;
  bool StdinIsConsole() override { return stdin_.IsConsole(); }
  bool StdinReady() override { return stdin_.Ready(); }
  int StdinRead() override { return stdin_.Read(); }
  void KeySeen(MachinePort& machine, bool taken) override;
  void ScreenUpdate(MachinePort& machine, bool now) override;
  void SpeakerTone(double frequency_hz) override;

 private:
  void Service();
  void DrawIfDue(MachinePort& machine, bool between);
  bool ShownUnchanged(const uint8_t* memory) const;
  ScreenRows ChangedRows(const uint8_t* memory) const;
  void ReadKeys(MachinePort& machine, int timeout_ms);
  void Probe(MachinePort& machine);
  void HandKeys(MachinePort& machine, std::string_view bytes);
  void PushTyped(MachinePort& machine);

  std::function<uint64_t()> clock_;
  std::unique_ptr<TermCaps> caps_;
  Palette palette_;
  SessionBytes bytes_;
  TerminalSession session_;
  ScreenWriter writer_;
  KeyDecoder keys_;
  AlsaSpeaker speaker_;
  double speaker_hz_ = 0;
  FdStdin stdin_;
  EndScreen end_;
  ScreenState screen_;
  std::string frame_;
  std::vector<uint16_t> typed_;
  uint64_t last_frame_ns_ = 0;    // the last frame drawn
  uint64_t last_between_ns_ = 0;  // the last poll or wait: the end of a pass
  bool frame_due_ = false;  // video memory or the terminal may have changed since the last frame
  ShownCopy shown_;         // what the last frame was drawn from; empty: redraw
  bool keyboard_gone_ = false;
  bool waited_ = false;  // the program has waited or polled: its first picture is complete
  bool probed_ = false;
  uint64_t keys_looked_ns_ = 0;  // when the terminal was last looked at for keys
};

}  // namespace pc
