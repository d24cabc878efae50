#include "terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "clock.h"
#include "term_probe.h"
#include "text_page.h"

namespace pc {
namespace {

// At most 60 frames a second.
constexpr uint64_t kFrameNs = 1'000'000'000 / 60;

// How long a pass of the program runs before what it has changed so far is drawn.
constexpr uint64_t kLongPassNs = 4'000'000;

// After an Esc, how long the rest of an escape sequence may take to arrive before the Esc
// counts as a key of its own, and what came with it Alt with a key. A terminal sends a
// sequence in one write, so a short wait suffices, also over a network.
constexpr int kSequenceWaitMs = 25;

// A poll for keys that comes this soon after the last look at the terminal is answered
// from what that look found: a program polling in a tight loop does not make a system call
// each time, and a key waits at most this long. A sleep watches the terminal itself.
constexpr uint64_t kKeyPollGapNs = 1'000'000;

}  // namespace

// The longest form that fits on the row, in front of its last column (writing there could
// wrap); the last is the shortest that still says what is wanted.
std::string TooSmallNotice(int rows, int cols, int need_cols) {
  const std::string need = std::to_string(need_cols) + " x " + std::to_string(kScreenRows);
  const std::string have = std::to_string(cols) + " x " + std::to_string(rows);
  const std::string forms[] = {
      "Terminal too small: " + need + " needed, " + have + " here",
      "Too small: " + need + " needed, " + have + " here",
      "Need " + need + ", have " + have,
      "Need " + need,
      std::to_string(need_cols) + "x" + std::to_string(kScreenRows) + "?",
  };
  for (const std::string& form : forms) {
    if (std::cmp_less(form.size(), cols)) return form;
  }
  return forms[std::size(forms) - 1];
}

namespace {

// How long the terminal may take to answer the questions at start. Terminals answer at
// once; the wait only matters for one that does not answer at all.
constexpr int kProbeWaitMs = 250;

}  // namespace

TerminalOpening TerminalHost::Open() {
  TerminalOpening opening;
  const int fd = TerminalSession::OpenControllingTerminal();
  if (fd < 0) return opening;
  const char* term = std::getenv("TERM");
  const bool utf8 = LocaleIsUtf8();
  TermLack lack = TermLack::kNoEntry;
  std::optional<TermCaps> caps = LoadTermCaps(term, fd, utf8, &lack);
  const std::string named = term != nullptr && *term != 0 ? "TERM=" + std::string(term) : "";
  if (!caps && lack == TermLack::kNoCursorAddressing) {
    close(fd);
    if (isatty(STDIN_FILENO) != 0) {
      opening.refusal = named + " cannot move the cursor; set TERM to the terminal's type";
    }
    return opening;
  }
  if (!caps) {
    caps = BuiltInTermCaps(utf8);
    opening.note = (named.empty() ? "TERM is not set" : named + " is unknown to terminfo") +
                   "; the screen was drawn for a plain ANSI terminal";
  }
  const Palette palette = ChoosePalette(*caps, ColourEnvOfProcess());
  opening.host =
      std::make_unique<TerminalHost>(fd, std::make_unique<TermCaps>(std::move(*caps)), palette);
  return opening;
}

TerminalHost::TerminalHost(int fd, std::unique_ptr<TermCaps> caps, Palette palette,
                           std::function<uint64_t()> clock)
    : clock_(std::move(clock)),
      caps_(std::move(caps)),
      palette_(palette),
      bytes_(SessionBytesOf(*caps_, program_invocation_short_name)),
      session_(fd, bytes_.setup, bytes_.restore_head, bytes_.shape_reset, bytes_.restore_tail),
      writer_(*caps_, palette),
      keys_(caps_->keys),
      stdin_(STDIN_FILENO) {
  session_.PrintInAscii(!caps_->utf8);
}

// The first frame waits for the program to first wait or poll: what it shows then is its
// first complete picture, where drawing at once would show the blank screen of power-on.
void TerminalHost::Start(MachinePort& machine) {
  session_.Start(machine.memory());
  speaker_.Start();
  Service();
}

// Asks the terminal what terminfo cannot say, once, the first time it is the program's.
// Keys typed meanwhile are kept for the key decoder.
void TerminalHost::Probe(MachinePort& machine) {
  if (probed_ || !session_.Active()) return;
  probed_ = true;
  const std::string question = ProbeQuestion(*caps_);
  if (question.empty()) return;
  session_.Write(question);
  std::string input;
  ProbeAnswer answer;
  const uint64_t until = SystemMonotonicNs() + uint64_t{kProbeWaitMs} * 1'000'000;
  for (uint64_t now = SystemMonotonicNs(); now < until; now = SystemMonotonicNs()) {
    pollfd p{session_.fd(), POLLIN, 0};
    const int wait_ms = static_cast<int>((until - now + 999'999) / 1'000'000);
    if (poll(&p, 1, wait_ms) <= 0) continue;
    char bytes[256];
    const ssize_t n = read(session_.fd(), bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    input.append(bytes, static_cast<size_t>(n));
    answer = ParseProbeAnswer(input, caps_->utf8);
    if (answer.complete) break;
  }
  if (!answer.complete) {
    answer = ParseProbeAnswer(input, caps_->utf8);
    keys_.ExpectPositionReport();  // a late answer must not be read as a key
  }
  if (answer.cursor_style >= 0) {
    const std::string& own = caps_->cursor_styles[static_cast<size_t>(answer.cursor_style)];
    if (!own.empty()) session_.SetShapeReset(own);
  }
  writer_.SetSynchronized(answer.synchronized);
  writer_.SetAsciiGlyphs(answer.wide_boxes);
  session_.PrintInAscii(writer_.ascii_glyphs());
  writer_.Invalidate();  // the question left a character on the screen
  if (!answer.typed.empty()) HandKeys(machine, answer.typed);
}

void TerminalHost::Finish() {
  speaker_.Stop();
  session_.Finish();
}

void TerminalHost::KeySeen(MachinePort& machine, bool taken) {
  end_.KeySeen(machine.memory(), taken);
}

int64_t TerminalHost::LocalMicros() { return SystemLocalMicros(); }

uint64_t TerminalHost::MonotonicNs() { return clock_(); }

// Handles what the signal handlers asked for: after a resize or a resume the terminal's
// contents are unknown, so everything is drawn again as soon as the frame rate allows.
void TerminalHost::Service() {
  if (!session_.TakeRepaint()) return;
  session_.DrainWake();
  int rows = 0, cols = 0;
  session_.Size(rows, cols);
  writer_.SetTerminalSize(rows, cols);
  writer_.Invalidate();
  frame_due_ = true;
  shown_.Clear();
}

// Whether the memory a frame is drawn from is as it was for the last frame, so that a new
// one would send nothing: a waiting program's passes then cost no frame and no wake-up.
bool TerminalHost::ShownUnchanged(const uint8_t* memory) const { return shown_.Same(memory); }

// The rows whose cells may differ from those the last frame was drawn from, so that a frame
// reads and compares only those: a clock changes two or three rows a second. Every row when
// the data area differs (another mode, page, size or columns), nothing was drawn yet, or
// the page wraps around the end of the adapter's memory.
ScreenRows TerminalHost::ChangedRows(const uint8_t* memory) const {
  const TextPage shown = ShownPage(memory);
  const MemoryRange page = shown.Bytes();
  if (!shown_.Fits(memory) ||
      std::memcmp(shown_.data_area(), memory + ShownCopy::kDataArea.at,
                  ShownCopy::kDataArea.size) != 0 ||
      page.at != shown.base + shown.start) {
    return kAllRows;
  }
  // The page in runs of 80 cells, each holding one row of 80 columns or two of 40.
  constexpr uint32_t kRun = kScreenMaxCols * 2;
  const auto cols = static_cast<uint32_t>(shown.cols);
  ScreenRows rows = 0;
  for (uint32_t at = 0; at < page.size; at += kRun) {
    const uint32_t n = std::min(kRun, page.size - at);
    if (std::memcmp(shown_.page() + at, memory + page.at + at, n) == 0) continue;
    for (uint32_t row = at / 2 / cols; row <= (at + n - 1) / 2 / cols && row < kScreenRows; ++row) {
      rows |= ScreenRows{1} << row;
    }
  }
  return rows;
}

// At a poll or a wait (`between`) the program's pass is complete, and a frame falls due a
// frame's time after the last one drawn. In the middle of a pass a frame is drawn only once
// the pass has gone on for kLongPassNs: a clock's pass, microseconds long, is drawn whole
// when it is done, and what a long one (a tone's wait) has changed shows while it runs.
void TerminalHost::DrawIfDue(MachinePort& machine, bool between) {
  const uint64_t now_ns = clock_();
  if (between) last_between_ns_ = now_ns;
  if (!waited_ || !frame_due_) return;
  if (now_ns - last_frame_ns_ < kFrameNs) return;
  if (!between && now_ns - last_between_ns_ < kLongPassNs) return;
  Probe(machine);
  frame_due_ = false;
  if (ShownUnchanged(machine.memory()) || !session_.Active()) return;
  last_frame_ns_ = now_ns;
  const ScreenRows changed = ChangedRows(machine.memory());
  shown_.Take(machine.memory());
  ReadScreen(machine.memory(), screen_, changed);
  frame_.clear();
  if (writer_.Fits(screen_)) {
    writer_.Frame(screen_, frame_, changed);
    if (writer_.shaped_cursor()) session_.NoteShapedCursor();
  } else {
    int rows = 0, cols = 0;
    session_.Size(rows, cols);
    writer_.Notice(TooSmallNotice(rows, cols, screen_.cols), frame_);
  }
  if (!frame_.empty()) session_.Write(frame_);
}

// A frame is drawn when one is due and the last is a frame's time old. When the program
// is about to wait (`now`), the wait that follows ends at the next frame's time, so the
// screen is up to date at once and still never drawn more than 60 times a second.
void TerminalHost::ScreenUpdate(MachinePort& machine, bool now) {
  waited_ = waited_ || now;
  Service();
  frame_due_ = true;
  DrawIfDue(machine, now);
}

// Waits up to timeout_ms for keys or a handler's wake-up, and hands the keys over.
void TerminalHost::ReadKeys(MachinePort& machine, int timeout_ms) {
  const bool keyboard = session_.Active() && !keyboard_gone_;
  pollfd fds[2] = {{session_.wake_fd(), POLLIN, 0}, {keyboard ? session_.fd() : -1, POLLIN, 0}};
  if (poll(fds, 2, timeout_ms) <= 0) return;
  if ((fds[0].revents & POLLIN) != 0) Service();
  if (!keyboard || fds[1].revents == 0) return;

  typed_.clear();
  for (int wait_ms = 0;; wait_ms = kSequenceWaitMs) {
    if (wait_ms > 0) {
      pollfd more{session_.fd(), POLLIN, 0};
      if (poll(&more, 1, wait_ms) <= 0) {
        keys_.Flush(typed_);
        break;
      }
    }
    char bytes[256];
    const ssize_t n = read(session_.fd(), bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {  // end of file or an error: the terminal has hung up
      keyboard_gone_ = true;
      keys_.Flush(typed_);
      break;
    }
    keys_.Feed(std::string_view(bytes, static_cast<size_t>(n)), typed_);
    if (!keys_.Pending()) break;
  }
  PushTyped(machine);
}

// Keys typed while the notice stands are dropped, not held: they were typed blind to the
// screen they would act on, and held they would all act at once when the terminal grows
// (F10 and Y among them would end the program before the user had seen it again).
void TerminalHost::PushTyped(MachinePort& machine) {
  if (!writer_.Fits(screen_)) typed_.clear();
  for (const uint16_t key : typed_) machine.PushKey(key);
  if (!typed_.empty()) machine.InputArrived();
}

// Bytes read with the answers came in with them: an Esc among them that starts nothing
// stands alone.
void TerminalHost::HandKeys(MachinePort& machine, std::string_view bytes) {
  typed_.clear();
  keys_.Feed(bytes, typed_);
  keys_.Flush(typed_);
  PushTyped(machine);
}

void TerminalHost::PollInput(MachinePort& machine) {
  waited_ = true;
  const uint64_t now_ns = clock_();
  if (now_ns - keys_looked_ns_ >= kKeyPollGapNs) {
    keys_looked_ns_ = now_ns;
    ReadKeys(machine, 0);
  }
  DrawIfDue(machine, true);
}

// The sound card plays the tone; without one, each tone rings the bell once, between
// frames.
void TerminalHost::SpeakerTone(double frequency_hz) {
  const bool starts = frequency_hz > 0 && speaker_hz_ <= 0;
  speaker_hz_ = frequency_hz;
  if (speaker_.state() != AlsaSpeaker::State::kFailed) {
    speaker_.Tone(frequency_hz, SystemMonotonicNs());
  } else if (starts) {
    session_.Write("\a");
  }
}

// Sleeps until a key, a byte of redirected standard input or the deadline, drawing the
// frames that fall due meanwhile; a handler's wake-up (a resize) is served and the wait
// goes on. Once the terminal has hung up and standard input holds nothing more, a wait with
// a deadline ends the program as one without it does: a program that sleeps from tick to
// tick would otherwise run on for ever on a screen nobody sees, where no SIGHUP comes (the
// kernel sends it to the session's leader, and one that ignores it passes none on).
bool TerminalHost::WaitInput(MachinePort& machine, uint64_t deadline_ns) {
  waited_ = true;
  for (;;) {
    DrawIfDue(machine, true);
    const bool keyboard = session_.Active() && !keyboard_gone_;
    const int stdin_fd = stdin_.WaitFd();
    // A terminal given back for a while (the program suspended) still has keys to come.
    const bool more = !keyboard_gone_ || stdin_fd >= 0;
    if (!more && deadline_ns == kNoDeadline) return false;
    if (!more) machine.Fault("the terminal has hung up, and no more input will come");
    const uint64_t now_ns = clock_();
    if (now_ns >= deadline_ns) return more;
    if (frame_due_ && ShownUnchanged(machine.memory())) frame_due_ = false;
    const uint64_t until_ns =
        frame_due_ ? std::min(deadline_ns, last_frame_ns_ + kFrameNs) : deadline_ns;
    pollfd fds[3] = {{session_.wake_fd(), POLLIN, 0},
                     {keyboard ? session_.fd() : -1, POLLIN, 0},
                     {stdin_fd, POLLIN, 0}};
    const int ready = PollFor(fds, 3, WaitUntilNs(until_ns, now_ns));
    keys_looked_ns_ = clock_();
    if (ready < 0) return more;
    // A wait that ran its time to the deadline is over, and so is one after which the
    // monotonic clock has not moved on as far as the wait went: that clock stands still
    // (libfaketime's frozen instant), and the machine, which reads it, decides what next.
    if (ready == 0 && (until_ns == deadline_ns || clock_() < until_ns)) {
      DrawIfDue(machine, true);  // the end of the wait, from which the next pass is timed
      return more;
    }
    if (ready == 0) continue;
    const bool arrived = fds[1].revents != 0 || fds[2].revents != 0;
    // What arrives is taken at once, so that the next wait does not see it again.
    if (fds[2].revents != 0) stdin_.Ready();
    ReadKeys(machine, 0);
    if (arrived) {
      DrawIfDue(machine, true);
      return true;
    }
  }
}

}  // namespace pc
