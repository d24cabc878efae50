// The engine's share of one pass of the clock loop: the Julian conversions of the time panels,
// sidereal time and the Sun's place.
#include <benchmark/benchmark.h>

#include "ast.h"

namespace {

// Successive seconds of one day, so that each call sees a new instant as the clock loop does.
struct Clock {
  int16_t hour = 0, minute = 0, second = 0;
  void Tick() {
    if (++second < 60) return;
    second = 0;
    if (++minute < 60) return;
    minute = 0;
    hour = static_cast<int16_t>((hour + 1) % 24);
  }
};

void BM_CalToJd(benchmark::State& state) {
  Clock clock;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        AstCalToJd(3, 15, 1990, AstHmsToHours(clock.hour, clock.minute, clock.second)));
    clock.Tick();
  }
}
BENCHMARK(BM_CalToJd);

void BM_JdToCal(benchmark::State& state) {
  double jd = 2447966.0;
  int16_t month, day, year, hour, minute, second;
  for (auto _ : state) {
    AstJdToCal(jd, &month, &day, &year, &hour, &minute, &second);
    benchmark::DoNotOptimize(second);
    jd += 1.0 / 86400.0;
  }
}
BENCHMARK(BM_JdToCal);

void BM_UtToGst(benchmark::State& state) {
  Clock clock;
  for (auto _ : state) {
    benchmark::DoNotOptimize(AstUtToGst(3, 15, 1990, clock.hour, clock.minute, clock.second));
    clock.Tick();
  }
}
BENCHMARK(BM_UtToGst);

void BM_SunPos(benchmark::State& state) {
  Clock clock;
  double ra, dec, size, dist;
  for (auto _ : state) {
    AstSunPos(3, 15, 1990, clock.hour, clock.minute, clock.second, &ra, &dec, &size, &dist);
    benchmark::DoNotOptimize(ra);
    clock.Tick();
  }
}
BENCHMARK(BM_SunPos);

// A date far from the epoch, where the mean longitude is millions of degrees before it is
// brought into range.
void BM_SunPosFarDate(benchmark::State& state) {
  double ra, dec, size, dist;
  for (auto _ : state) {
    AstSunPos(12, 31, INT16_MAX, 12, 0, 0, &ra, &dec, &size, &dist);
    benchmark::DoNotOptimize(ra);
  }
}
BENCHMARK(BM_SunPosFarDate);

}  // namespace
