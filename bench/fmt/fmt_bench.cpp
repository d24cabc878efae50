// The formats the panels print on every pass of the clock loop, and the float conversion
// on its own.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "flt_fmt.h"
#include "str_fmt.h"

namespace {

// Times text formatting by changing one value on every pass, so that successive calls get
// different input, and passing the buffer to DoNotOptimize so that the work is kept. The clock,
// angle, Julian date and float cases go through StrFmtN; BM_FltFmt calls the conversion directly,
// without a format string to read.
void BM_StrFmtN_Clock(benchmark::State& state) {
  char buf[64];
  int16_t second = 0;
  for (auto _ : state) {
    second = static_cast<int16_t>((second + 1) % 60);
    StrFmtN(buf, sizeof buf, "%02d:%02d:%02d", int16_t{23}, int16_t{59}, second);
    benchmark::DoNotOptimize(buf);
  }
}
BENCHMARK(BM_StrFmtN_Clock);

void BM_StrFmtN_Angle(benchmark::State& state) {
  char buf[64];
  int16_t hundredths = 0;
  for (auto _ : state) {
    hundredths = static_cast<int16_t>((hundredths + 1) % 100);
    StrFmtN(buf, sizeof buf, "%02d  %02d' %02d.%02d\"", int16_t{23}, int16_t{7}, int16_t{45},
            hundredths);
    benchmark::DoNotOptimize(buf);
  }
}
BENCHMARK(BM_StrFmtN_Angle);

void BM_StrFmtN_JulianDate(benchmark::State& state) {
  // Installs the float conversion that %f needs, before the timed loop so its cost is not counted.
  StrFmtFlts();
  char buf[64];
  double jd = 2451545.25;
  for (auto _ : state) {
    // One second as a fraction of a day, about 0.0000116.
    jd += 1.0 / 86400.0;
    StrFmtN(buf, sizeof buf, "%.11f", jd);
    benchmark::DoNotOptimize(buf);
  }
}
BENCHMARK(BM_StrFmtN_JulianDate);

void BM_StrFmtN_Float(benchmark::State& state) {
  StrFmtFlts();
  char buf[64];
  double au = 0.98329;
  for (auto _ : state) {
    au += 1e-9;
    StrFmtN(buf, sizeof buf, "%f", au);
    benchmark::DoNotOptimize(buf);
  }
}
BENCHMARK(BM_StrFmtN_Float);

void BM_FltFmt(benchmark::State& state, int16_t precision, double start) {
  // FltFmt is given no size, so the buffer must hold its longest text.
  char buf[kStrFmtFltBuf];
  double value = start;
  for (auto _ : state) {
    // Doubles near 2451545.25 lie about 4.7e-10 apart, so this step still changes the value there.
    value += 1e-7;
    FltFmt(buf, value, 'f', precision);
    benchmark::DoNotOptimize(buf);
  }
}
BENCHMARK_CAPTURE(BM_FltFmt, f, int16_t{6}, 0.98329);
BENCHMARK_CAPTURE(BM_FltFmt, f11, int16_t{11}, 2451545.25);

}  // namespace
