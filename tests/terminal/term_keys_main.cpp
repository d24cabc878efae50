// A keyboard and speaker test program on the host that RunProgram picks (the terminal host
// under a terminal). It reads keys through interrupt 16h and lists each key word on the
// screen, 16 to a row from row 2, after "keys:" on row 0 with their count; 'q' ends it with
// status 0. Given the argument "tone", it first sounds the menu's tone as the keyboard
// layer would (1000 Hz nominal for 5 hundredths, divisor 1331 on channel 2), started just
// after the DOS clock has stepped so that it lasts a whole step, and then shows "tone
// played" on row 1.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bios_key.h"
#include "launch.h"
#include "sy_dos.h"
#include "vid.h"

namespace {

void Say(int16_t row, int16_t col, const char* text) {
  const auto n = static_cast<int16_t>(std::strlen(text));
  VidBiosWrite(CellCopyAttr, row, col, n, text, 0x07);
}

// The DOS clock in hundredths of a second since midnight.
int32_t Hundredths() {
  RegBlock regs;
  regs.ax = 0x2C00;
  SyDos(&regs);
  return ((bus::Hi(regs.cx) * 60 + bus::Lo(regs.cx)) * 60 + bus::Hi(regs.dx)) * 100 +
         bus::Lo(regs.dx);
}

// The speaker as the keyboard layer drives it: square wave mode on channel 2, the divisor
// low byte first, the gate and data bits of port 61h on for the time, then port 61h as it
// was. The wait polls the DOS clock, so its length is whole steps of that clock.
void Tone(uint16_t divisor, int hundredths) {
  SyOutPort(0x43, 0xB6);
  SyOutPort(0x42, bus::Lo(divisor));
  SyOutPort(0x42, bus::Hi(divisor));
  const uint8_t before = SyInPort(0x61);
  SyOutPort(0x61, static_cast<uint8_t>(before | 0x03));
  const int32_t start = Hundredths();
  int32_t now = start;
  while (now >= start && now - start < hundredths) now = Hundredths();  // midnight ends it
  SyOutPort(0x61, before);
}

bool tone_wanted = false;

int KeysMain(int, char**) {
  VidClear();
  Say(0, 0, "keys: 0");
  if (tone_wanted) {
    // From anywhere within a step of the clock the wait would end at the next step, which
    // may come at once.
    const int32_t before = Hundredths();
    while (Hundredths() == before) {}
    Tone(1331, 5);
    Say(1, 0, "tone played");
  }
  for (int count = 0;;) {
    const uint16_t key = ReadBiosKey();
    if ((key & 0xFF) == 'q') return 0;
    char text[16];
    std::snprintf(text, sizeof text, "%04X", key);
    Say(static_cast<int16_t>(2 + count / 16), static_cast<int16_t>(count % 16 * 5), text);
    ++count;
    std::snprintf(text, sizeof text, "%d", count);
    Say(0, 6, text);
  }
}

}  // namespace

int main(int argc, char** argv) {
  tone_wanted = argc > 1 && std::strcmp(argv[1], "tone") == 0;
  return pc::RunProgram(std::vector<std::string>(argv + 1, argv + argc), [] { SyStart(KeysMain); });
}
