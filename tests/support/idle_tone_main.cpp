// Sounds the menu's tone (five hundredths) at each key and stamps how long it took on the
// host's monotonic clock, in microseconds, for the benchmark; Esc ends it. The tone is a
// busy wait on the DOS clock, as the program's is.
#include <string>
#include <vector>

#include "clock.h"
#include "idle_stamp.h"
#include "kb.h"
#include "launch.h"
#include "sy_dos.h"
#include "sy_sound.h"

namespace {

int ToneMain(int argc, char** argv) {
  StampOpen(argc, argv);
  Say(0, "tones");
  while (KbGetKey() != 27) {
    const uint64_t start_ns = pc::SystemMonotonicNs();
    SySound(1000, 5);
    Stamp(static_cast<int64_t>((pc::SystemMonotonicNs() - start_ns) / 1000));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return pc::RunProgram(std::vector<std::string>(argv + 1, argv + argc), [] { SyStart(ToneMain); });
}
