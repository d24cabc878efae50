// One pass of the clock loop: the DOS clock read and split, and the four panels computed and
// printed into the program's own windows, on the headless machine with the screen in video
// memory. The clock has no pause between passes, so this sets how often it refreshes.
#include <benchmark/benchmark.h>

#include "app.h"
#include "headless.h"
#include "machine.h"
#include "tm.h"
#include "win.h"

namespace {

void BM_ClockPass(benchmark::State& state) {
  pc::HeadlessHost host;
  pc::Machine machine{host};
  GmtOffsetHours = 8.0;
  SiteLongitude = 149.62;
  LayoutScreen();
  for (Window* w : {BackdropWindow, TitleWindow, LocalTimeWindow, SunWindow, UniversalTimeWindow,
                    SiderealWindow}) {
    WinShow(w);
  }
  for (auto _ : state) {
    int16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    TmSplit(TmNow(), &year, &month, &day, &hour, &minute, &second);
    ShowPanels(month, day, year, hour, minute, second);
  }
  WinSysTerm();
}
BENCHMARK(BM_ClockPass);

}  // namespace
