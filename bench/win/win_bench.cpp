// The window system's costs that the clock loop pays on every pass (a formatted line into a
// partly covered window), and those of showing, hiding and redrawing windows, on the
// headless machine with the screen in video memory.
#include <benchmark/benchmark.h>

#include <memory>

#include "attr.h"
#include "headless.h"
#include "machine.h"
#include "win.h"

namespace {

// A fresh machine with the window system running and nine framed windows shown, laid out
// over the screen the way the program's panels are.
struct Screen {
  pc::HeadlessHost host;
  pc::Machine machine{host};
  Window* windows[9] = {};

  Screen() {
    AttrSetPc(0, 0x07);
    AttrSetPc(1, 0x1F);
    AttrSelect(0);
    WinSysInit();
    WinScreenOn(1);
    for (int i = 0; i < 9; ++i) {
      const auto row = static_cast<int16_t>(2 + (i / 3) * 7);
      const auto col = static_cast<int16_t>(2 + (i % 3) * 26);
      windows[i] = WinCreate(row, col, 5, 24, 1);
      WinSetFrame(windows[i], 1);
      WinSetTitle(windows[i], 1, 2, "Panel");
      WinShow(windows[i]);
    }
  }
  ~Screen() { WinSysTerm(); }
};

void BM_WinPrintAt_PartlyCovered(benchmark::State& state) {
  Screen screen;
  Window* w = screen.windows[4];
  // A window over the right half of the printed line.
  Window* cover = WinCreate(9, 40, 3, 20, 0);
  WinShow(cover);
  WinSelect(w);
  int16_t second = 0;
  for (auto _ : state) {
    second = static_cast<int16_t>((second + 1) % 60);
    WinPrintAt(1, 1, -2, "%02d:%02d:%02d  %7d", int16_t{12}, int16_t{34}, second, int16_t{1234});
  }
}
BENCHMARK(BM_WinPrintAt_PartlyCovered);

void BM_WinShowHide_FramedOverNine(benchmark::State& state) {
  Screen screen;
  Window* w = WinCreate(8, 30, 6, 25, 0);
  WinSetFrame(w, 1);
  WinSetTitle(w, 1, 2, "Exit");
  for (auto _ : state) {
    WinShow(w);
    WinHide(w);
  }
}
BENCHMARK(BM_WinShowHide_FramedOverNine);

void BM_WinRedrawAll_Background(benchmark::State& state) {
  pc::HeadlessHost host;
  pc::Machine machine{host};
  WinSysInit();
  WinScreenOn(1);
  for (auto _ : state) WinRedrawAll();
  WinSysTerm();
}
BENCHMARK(BM_WinRedrawAll_Background);

void BM_WinRedrawAll_NineWindows(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) WinRedrawAll();
}
BENCHMARK(BM_WinRedrawAll_NineWindows);

}  // namespace
