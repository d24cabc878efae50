// A clock: polls the keyboard and the DOS clock in a loop, as the program's clock loop
// does, and shows the time; Esc ends it. Each time the second it reads changes, it stamps
// how many microseconds into the host's own second that was, for the benchmark.
#include <cstdio>
#include <string>
#include <vector>

#include "clock.h"
#include "idle_stamp.h"
#include "kb.h"
#include "launch.h"
#include "sy_dos.h"
#include "tm.h"

namespace {

int ClockMain(int argc, char** argv) {
  StampOpen(argc, argv);
  int16_t last_second = -1;
  while (KbEscPressed() == 0) {
    TmNow();
    int16_t hour = 0, minute = 0, second = 0, hundredths = 0;
    TmGetTime(&hour, &minute, &second, &hundredths);
    if (second != last_second) {
      if (last_second >= 0) Stamp(pc::SystemLocalMicros() % 1'000'000);
      last_second = second;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    Say(0, text);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return pc::RunProgram(std::vector<std::string>(argv + 1, argv + argc),
                        [] { SyStart(ClockMain); });
}
