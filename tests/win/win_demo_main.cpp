// The window system on the host that RunProgram picks, for the terminal test: three
// overlapping framed and titled windows with text, one moved after it was drawn, and text
// written into another through the video BIOS. Then it waits for keys:
//   q   stops the window system, clears the screen, leaves "demo ended" and exits with 0
//   f   raises a library error with no trap armed: the message must reach the real screen
//
// The screen (rows and columns from 0):
//   row 0            "WINDOW DEMO" on the background
//   Alpha            interior rows 3-8, columns 3-30, single frame, title centred
//                    row 1 of it "BIOS says hi" by teletype, row 2 "second line"
//   Beta             interior rows 6-11, columns 20-47, over Alpha, title left
//   Gamma            drawn with its interior at rows 9-14, columns 40-67, then moved down
//                    4 and right 6: interior rows 13-18, columns 46-73, title right
//   row 24           "demo ready" on the background
#include <string>
#include <vector>

#include "attr.h"
#include "bus.h"
#include "kb.h"
#include "launch.h"
#include "sy_dos.h"
#include "sy_err.h"
#include "vid.h"
#include "win.h"

namespace {

// Teletype output through interrupt 10h, as any program writes text: the window system
// answers it in the current window.
void Teletype(const char* text) {
  for (; *text != 0; ++text) {
    RegBlock regs;
    regs.ax = static_cast<uint16_t>(0x0E00 | static_cast<uint8_t>(*text));
    SyInt(0x10, &regs);
  }
}

Window* Open(int16_t row, int16_t col, int16_t slot, int16_t align, const char* name) {
  Window* w = WinCreate(row, col, 6, 28, slot);
  WinSetFrame(w, 4);
  WinSetTitle(w, 1, align, name);
  WinShow(w);
  Window* previous = WinSelect(w);
  WinPrintAt(0, 1, -2, "%s window", name);
  WinPrintAt(3, 1, -2, "^rline %d^r of %s", int16_t{4}, name);
  WinSelect(previous);
  return w;
}

int DemoMain(int, char**) {
  AttrSetPc(0, 0x07);
  AttrSetPc(1, 0x1F);
  AttrSetPc(2, 0x2F);
  AttrSetPc(3, 0x4F);
  AttrSetPc(4, 0x1E);
  AttrSelect(0);
  if (WinSysInit() != 0) return 1;
  VidSetCursorShape(VidCursorHidden);
  WinPrintAt(0, 0, -2, "WINDOW DEMO");
  Window* alpha = Open(3, 3, 1, 2, "Alpha");
  Open(6, 20, 2, 0, "Beta");
  Window* gamma = Open(9, 40, 3, 1, "Gamma");
  WinSelect(gamma);
  WinMove(1, 4, 6);
  WinSelect(alpha);
  VidSetCursor(1, 1);
  Teletype("BIOS says hi\r\n second line");
  WinSelect(nullptr);
  WinPrintAt(24, 0, -2, "demo ready");
  for (;;) {
    switch (KbGetKey()) {
      case 'q':
        WinSysTerm();
        VidClear();
        VidBiosWrite(CellCopyAttr, 1, 0, 10, "demo ended", 0x07);
        return 0;
      case 'f':
        SyCheckSig(nullptr, SySigWindow);
        break;
      default:
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return pc::RunProgram(std::vector<std::string>(argv + 1, argv + argc), [] { SyStart(DemoMain); });
}
