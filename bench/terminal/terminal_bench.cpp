// Bytes sent to the terminal per frame by the difference writer, with xterm-256color's
// capabilities: one changed cell (a clock's seconds digit), one changed row, a full repaint.
// The time per frame is reported too; the bytes are what a slow link pays. The changed cell
// once more with the writer told which row changed, as the terminal host tells it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "screen_state.h"
#include "screen_writer.h"
#include "term_caps.h"

namespace {

// A screen like the program's: framed windows in colours, labels and figures.
pc::ScreenState ProgramLikeScreen() {
  pc::ScreenState s;
  s.mode = 3;
  s.cursor_type = 0x2000;
  for (int row = 0; row < pc::kScreenRows; ++row) {
    for (int col = 0; col < pc::kScreenMaxCols; ++col) {
      const bool frame =
          row % 6 == 1 || row % 6 == 5 || col == 0 || col == 39 || col == 40 || col == 79;
      const uint8_t attr = row == 0 ? 0x70 : frame ? 0x1E : col < 40 ? 0x1F : 0x3F;
      const uint8_t ch = row == 0 ? static_cast<uint8_t>(" ASTRONOMICAL TIMES "[col % 20])
                         : frame  ? uint8_t{0xCD}
                                  : static_cast<uint8_t>('0' + (row * 7 + col) % 43);
      s.cells[static_cast<size_t>(row * pc::kScreenMaxCols + col)] =
          static_cast<uint16_t>(attr << 8 | ch);
    }
  }
  return s;
}

struct Bench {
  explicit Bench(benchmark::State& state)
      : caps(pc::LoadTermCaps("xterm-256color", STDOUT_FILENO, true)) {
    if (!caps) {
      state.SkipWithError("no terminfo entry for xterm-256color");
      return;
    }
    writer.emplace(*caps, pc::Palette::kColour16);
    std::string out;
    writer->Frame(before, out);
  }

  // Alternates between the two screens, so that every frame carries the change.
  void Run(benchmark::State& state, const pc::ScreenState& after, bool repaint,
           pc::ScreenRows rows = pc::kAllRows) {
    if (!writer) return;
    std::string out;
    size_t bytes = 0;
    bool flip = false;
    for (auto _ : state) {
      out.clear();
      if (repaint) writer->Invalidate();
      writer->Frame(flip ? before : after, out, rows);
      flip = !flip;
      bytes += out.size();
      benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_per_frame"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
  }

  std::optional<pc::TermCaps> caps;
  std::optional<pc::ScreenWriter> writer;
  pc::ScreenState before = ProgramLikeScreen();
};

void OneChangedCell(benchmark::State& state) {
  Bench b(state);
  pc::ScreenState after = b.before;
  after.cells[3 * 80 + 20] ^= 0x0001;
  b.Run(state, after, false);
}

void OneChangedCellItsRowOnly(benchmark::State& state) {
  Bench b(state);
  pc::ScreenState after = b.before;
  after.cells[3 * 80 + 20] ^= 0x0001;
  b.Run(state, after, false, pc::ScreenRows{1} << 3);
}

void OneChangedRow(benchmark::State& state) {
  Bench b(state);
  pc::ScreenState after = b.before;
  for (int col = 0; col < 80; ++col) after.cells[static_cast<size_t>(8 * 80 + col)] ^= 0x0001;
  b.Run(state, after, false);
}

void FullRepaint(benchmark::State& state) {
  Bench b(state);
  b.Run(state, b.before, true);
}

BENCHMARK(OneChangedCell);
BENCHMARK(OneChangedCellItsRowOnly);
BENCHMARK(OneChangedRow);
BENCHMARK(FullRepaint);

}  // namespace
