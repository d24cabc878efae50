// One pass of the program's clock loop on the headless machine: the look at the keyboard,
// TmNow and its split, the four panels with all their window output into video memory.
// On the headless host with the clock a tick on at every reading, so that the machine never
// sleeps: the pass alone. Target: at least 200,000 passes a second on one core.
//
// Also the bytes the terminal host sends for the clock: a frame a second of its clock, each
// held to 1.25 times the bytes of the cells that changed (their UTF-8 glyphs and the
// attribute changes between them) plus one cursor move for each run of them; none for a
// frame in which nothing changed. Target: at most 150 bytes a second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app.h"
#include "cell_style.h"
#include "cp437.h"
#include "headless.h"
#include "kb.h"
#include "machine.h"
#include "screen_state.h"
#include "screen_writer.h"
#include "term_caps.h"
#include "tm.h"
#include "vid.h"
#include "win.h"

namespace {

constexpr double kTargetPassesPerSecond = 200'000;
constexpr double kTargetBytesPerSecond = 150;
constexpr double kBoundFactor = 1.25;

// The screen as the program has it when F1 starts the clock: the start-up's windows shown,
// the menu hidden.
struct Program {
  pc::HeadlessHost host;
  pc::Machine machine{host};

  Program() {
    host.SetTime(2026, 12, 22, 18, 30, 0);
    // Every reading of the clock a tick on: each pass sees a new tick, so the machine never
    // takes the program to be idle and the pass is measured alone.
    host.SetClockStep(55'000);
    GmtOffsetHours = 8;
    SiteLongitude = 149.62;
    LayoutScreen();
    // The last program's WinSysTerm turned the screen off, and the benchmarks build one for
    // each of their runs.
    WinScreenOn(1);
    VidSetOutputMethod(0);
    WinSelect(TitleWindow);
    WinPrintAt(1, 21, 4, "ASTRONOMICAL TIMES");
    for (Window* w : {BackdropWindow, TitleWindow, LocalTimeWindow, SunWindow, UniversalTimeWindow,
                      SiderealWindow}) {
      WinShow(w);
    }
  }
  ~Program() { WinSysTerm(); }
};

// What ClockLoop does once: a key waiting on standard input or at the keyboard BIOS is
// taken, then the panels are drawn for the DOS clock's instant.
void Pass() {
  if (KbHit() != 0) {
    benchmark::DoNotOptimize(KbGetKey());
  } else {
    benchmark::DoNotOptimize(KbEscPressed());
  }
  int16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  TmSplit(TmNow(), &year, &month, &day, &hour, &minute, &second);
  ShowPanels(month, day, year, hour, minute, second);
}

void BM_ClockPass(benchmark::State& state) {
  Program program;
  for (auto _ : state) Pass();
  state.counters["passes_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["target_passes_per_s"] = kTargetPassesPerSecond;
}
BENCHMARK(BM_ClockPass)->MinTime(2.0);

// The bytes of the least attribute change from `from` to `to`: what is added or recoloured,
// or, when anything must go off, sgr0 and then all of `to`.
size_t AttributeBytes(const pc::TermCaps& caps, pc::CellStyle from, pc::CellStyle to) {
  from.hidden = to.hidden = false;
  if (from == to) return 0;
  const bool off = (from.bold && !to.bold) || (from.blink && !to.blink) ||
                   (from.underline && !to.underline) || (from.reverse && !to.reverse) ||
                   (from.fg >= 0 && to.fg < 0) || (from.bg >= 0 && to.bg < 0);
  size_t n = 0;
  if (off) {
    n += caps.sgr0.size();
    from = pc::CellStyle{};
  }
  if (to.bold && !from.bold) n += caps.bold.size();
  if (to.blink && !from.blink) n += caps.blink.size();
  if (to.underline && !from.underline) n += caps.underline.size();
  if (to.reverse && !from.reverse) n += caps.reverse.size();
  if (to.fg >= 0 && to.fg != from.fg) n += caps.fg[static_cast<size_t>(to.fg)].size();
  if (to.bg >= 0 && to.bg != from.bg) n += caps.bg[static_cast<size_t>(to.bg)].size();
  return n;
}

// The bound on a frame's bytes from `before` to `after`, with the attributes last written
// being `pen`: 1.25 times the changed cells' own bytes, plus a cursor move for each run of
// changed cells on a row.
struct FrameBound {
  size_t cells = 0, cell_bytes = 0, runs = 0, move_bytes = 0;
  double bound() const {
    return kBoundFactor * static_cast<double>(cell_bytes) + static_cast<double>(move_bytes);
  }
};

FrameBound BoundOf(const pc::TermCaps& caps, const pc::ScreenState& before,
                   const pc::ScreenState& after, pc::CellStyle& pen) {
  FrameBound b;
  for (int row = 0; row < pc::kScreenRows; ++row) {
    bool in_run = false;
    for (int col = 0; col < pc::kScreenMaxCols; ++col) {
      const uint16_t cell = after.cell(row, col);
      if (cell == before.cell(row, col)) {
        in_run = false;
        continue;
      }
      if (!in_run) {
        ++b.runs;
        b.move_bytes += caps.MoveTo(row, col).size();
      }
      in_run = true;
      const pc::CellStyle style =
          pc::StyleOfAttribute(static_cast<uint8_t>(cell >> 8), pc::Palette::kColour16);
      ++b.cells;
      b.cell_bytes += AttributeBytes(caps, pen, style) +
                      pc::cp437::ToUtf8(style.hidden ? ' ' : static_cast<uint8_t>(cell)).size();
      pen = style;
    }
  }
  return b;
}

// Sixty seconds of the clock, a frame at each second as the terminal host takes it from
// video memory, and one at each half second, when nothing on the screen has changed.
void BM_ClockBytes(benchmark::State& state) {
  const std::optional<pc::TermCaps> caps = pc::LoadTermCaps("xterm-256color", STDOUT_FILENO, true);
  if (!caps) {
    state.SkipWithError("no terminfo entry for xterm-256color");
    return;
  }
  Program program;
  // The clock stands still within a pass, so that each frame shows one instant; the frames
  // fall a quarter of a second into the second and three quarters, well clear of a tick
  // rounding them into the next or the last one.
  program.host.SetClockStep(0);
  program.host.SetTime(2026, 12, 22, 18, 30, 0, 25);
  pc::ScreenWriter writer(*caps, pc::Palette::kColour16);
  pc::ScreenState shown, screen;
  std::string out;
  Pass();
  pc::ReadScreen(program.machine.memory(), shown);
  writer.Frame(shown, out);
  pc::CellStyle pen =
      pc::StyleOfAttribute(static_cast<uint8_t>(shown.cells.back() >> 8), pc::Palette::kColour16);
  size_t sent = 0, idle_sent = 0, idle_frames = 0, cells = 0, runs = 0;
  double bound = 0, worst = 0;
  int64_t to_next = 1'000'000;
  for (auto _ : state) {
    program.host.Advance(to_next);
    to_next = 500'000;
    Pass();
    pc::ReadScreen(program.machine.memory(), screen);
    const FrameBound b = BoundOf(*caps, shown, screen, pen);
    out.clear();
    writer.Frame(screen, out);
    sent += out.size();
    bound += b.bound();
    cells += b.cells;
    runs += b.runs;
    if (b.bound() > 0) worst = std::max(worst, static_cast<double>(out.size()) / b.bound());
    shown = screen;

    program.host.Advance(500'000);
    Pass();
    pc::ReadScreen(program.machine.memory(), screen);
    out.clear();
    writer.Frame(screen, out);
    if (screen.cells == shown.cells) {
      ++idle_frames;
      idle_sent += out.size();
    }
    shown = screen;
  }
  const auto seconds = static_cast<double>(state.iterations());
  state.counters["bytes_per_s"] = static_cast<double>(sent) / seconds;
  state.counters["target_bytes_per_s"] = kTargetBytesPerSecond;
  state.counters["bound_per_s"] = bound / seconds;
  state.counters["sent_to_bound"] = bound > 0 ? static_cast<double>(sent) / bound : 0;
  state.counters["worst_frame_to_bound"] = worst;
  state.counters["target_to_bound"] = 1;
  state.counters["cells_per_s"] = static_cast<double>(cells) / seconds;
  state.counters["runs_per_s"] = static_cast<double>(runs) / seconds;
  state.counters["idle_bytes"] = static_cast<double>(idle_sent);
  state.counters["target_idle_bytes"] = 0;
  state.counters["idle_frames"] = static_cast<double>(idle_frames);
}
BENCHMARK(BM_ClockBytes)->Iterations(60);

}  // namespace
