// The video pattern on the host that RunProgram picks (the terminal host under a
// terminal), for the terminal tests. After the picture it waits for keys; each key's word
// is shown on row 22 as "key 1C0D", the cursor going back to where the pattern put it, and
// a few keys act:
//   h, u, b   hide the cursor, make it the usual underline, a block
//   o         move the cursor off the screen (row 25)
//   q         clear the screen, leave "pattern ended" on row 1 and exit with status 3
//   e         clear the screen and exit with status 0: an empty final screen
//   f         jump to an address that holds no code: a machine fault
//   a         abort, as a failed assertion does
// With PATTERN_OWN_USR1 set, a handler of the program's own for SIGUSR1 is installed before
// the host starts: it writes "own handler" to the terminal and exits with status 42.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bios_key.h"
#include "bus.h"
#include "launch.h"
#include "sy_dos.h"
#include "vid.h"
#include "video_pattern.h"

namespace {

void Say(int16_t row, const char* text) {
  int16_t n = 0;
  while (text[n] != 0) ++n;
  VidBiosWrite(CellCopyAttr, row, 0, n, text, 0x0F);
}

int PatternMain(int, char**) {
  VideoPatternProgram();
  for (;;) {
    int16_t row = 0, col = 0;
    VidGetCursor(&row, &col);
    const uint16_t key = ReadBiosKey();
    char text[16];
    std::snprintf(text, sizeof text, "key %04X", key);
    Say(22, text);
    VidSetCursor(row, col);
    switch (key & 0xFF) {
      case 'h':
        VidSetCursorShape(VidCursorHidden);
        break;
      case 'u':
        VidSetCursorShape(VidCursorNormal);
        break;
      case 'b':
        VidSetCursorShape(VidCursorBlock);
        break;
      case 'o':
        VidSetCursor(25, 0);
        break;
      case 'q':
        VidClear();
        Say(1, "pattern ended");
        return 3;
      case 'e':
        VidClear();
        return 0;
      case 'a':
        std::abort();
      case 'f': {
        RegBlock regs;
        SyCallIsr(0x1234, 0x5678, &regs);
        break;
      }
      default:
        break;
    }
  }
}

void OwnHandler(int) {
  const int tty = open("/dev/tty", O_WRONLY);
  const char text[] = "own handler";
  [[maybe_unused]] const ssize_t n = write(tty, text, sizeof text - 1);
  _exit(42);
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("PATTERN_OWN_USR1") != nullptr) std::signal(SIGUSR1, OwnHandler);
  return pc::RunProgram(std::vector<std::string>(argv + 1, argv + argc),
                        [] { SyStart(PatternMain); });
}
