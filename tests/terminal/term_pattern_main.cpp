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
//   t         half a second of the speaker's tone (a busy wait on the DOS clock), then
//             "tone ended" on row 23
//   c         the DOS clock's time on row 23, tick by tick, until the next key: a program
//             that polls the keyboard and sleeps to each tick
//   s, w, i, d, r   a fault of the process itself, raised by the instruction: a write to a
//             page that takes none (SIGSEGV), a read past a mapped file's end (SIGBUS), an
//             undefined instruction (SIGILL), a division by zero (SIGFPE), a stack overflow
// With PATTERN_OWN_USR1 set, a handler of the program's own for SIGUSR1 is installed before
// the host starts: it writes "own handler" to the terminal and exits with status 42.
#include <fcntl.h>
#include <sys/mman.h>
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
#include "sy_sound.h"
#include "vid.h"
#include "video_pattern.h"

namespace {

void Say(int16_t row, const char* text) {
  int16_t n = 0;
  while (text[n] != 0) ++n;
  VidBiosWrite(CellCopyAttr, row, 0, n, text, 0x0F);
}

// Polls the keyboard (interrupt 16h function 01h, which answers in the zero flag) and shows
// the DOS time (interrupt 21h function 2Ch) whenever it changes, until a key comes.
void ShowClock() {
  uint16_t shown = 0xFFFF;
  for (;;) {
    RegBlock key;
    key.ax = 0x0100;
    if ((SyIntFlags(0x16, &key) & 0x40) == 0) return;
    RegBlock time;
    time.ax = 0x2C00;
    SyInt(0x21, &time);
    if (time.dx == shown) continue;
    shown = time.dx;
    char text[32];
    std::snprintf(text, sizeof text, "clock %02d:%02d:%02d.%02d", time.cx >> 8, time.cx & 0xFF,
                  time.dx >> 8, time.dx & 0xFF);
    Say(23, text);
  }
}

// The faults come from the instruction, as a bug's would; `volatile` keeps each access.
int Deeper(int depth) {
  volatile char pad[4096];
  pad[0] = static_cast<char>(depth);
  return depth < 0 ? 0 : Deeper(depth + 1) + pad[0];
}

void FaultOf(char key) {
  const long page = sysconf(_SC_PAGESIZE);
  switch (key) {
    case 's': {
      void* none =
          mmap(nullptr, static_cast<size_t>(page), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      *static_cast<volatile char*>(none) = 1;
      break;
    }
    case 'w': {
      // A page of a file that has no bytes: reading it is past the file's end.
      FILE* file = std::tmpfile();
      void* past = mmap(nullptr, static_cast<size_t>(page), PROT_READ, MAP_SHARED, fileno(file), 0);
      [[maybe_unused]] const char byte = *static_cast<volatile char*>(past);
      break;
    }
    case 'i':
      __builtin_trap();
    case 'd':
#if defined(__x86_64__)
      asm volatile("xor %%ecx, %%ecx\n\tcltd\n\tidivl %%ecx" ::: "eax", "ecx", "edx");
#endif
      break;
    case 'r':
      Deeper(0);
      break;
    default:
      break;
  }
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
      case 't':
        SySound(1000, 50);
        Say(23, "tone ended");
        break;
      case 'c':
        ShowClock();
        break;
      case 's':
      case 'w':
      case 'i':
      case 'd':
      case 'r':
        FaultOf(static_cast<char>(key & 0xFF));
        break;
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
