// One pass of the program's clock loop on the headless machine: the look at the keyboard,
// TmNow and its split, the four panels with all their window output into video memory.
// On the headless host with the clock a tick on at every reading, so that the machine never
// sleeps: the pass alone. Target: at least 200,000 passes a second on one core.
#include <benchmark/benchmark.h>

#include "app.h"
#include "headless.h"
#include "kb.h"
#include "machine.h"
#include "tm.h"
#include "vid.h"
#include "win.h"

namespace {

constexpr double kTargetPassesPerSecond = 200'000;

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

}  // namespace
