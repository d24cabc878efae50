// Waits for keys in KbGetKey and shows each one; Esc ends it. Stamps the host's monotonic
// time at which each KbGetKey returned, for the benchmark's key latency.
#include <cstdio>
#include <string>
#include <vector>

#include "clock.h"
#include "idle_stamp.h"
#include "kb.h"
#include "launch.h"
#include "sy_dos.h"

namespace {

int KeyWaitMain(int argc, char** argv) {
  StampOpen(argc, argv);
  Say(0, "waiting for keys");
  for (;;) {
    const KeyCode key = KbGetKey();
    Stamp(static_cast<int64_t>(pc::SystemMonotonicNs()));
    if (key == 27) return 0;
    char text[16];
    std::snprintf(text, sizeof text, "key %04X", key);
    Say(1, text);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return pc::RunProgram(std::vector<std::string>(argv + 1, argv + argc),
                        [] { SyStart(KeyWaitMain); });
}
