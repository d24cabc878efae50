// The main menu, the real-time clock and the orderly exit.
#include "app.h"
#include "kb.h"
#include "sy_err.h"
#include "sy_sound.h"
#include "tm.h"
#include "vid.h"
#include "win.h"

namespace {

constexpr uint16_t kMenuTone = 1000;  // nominal hertz

// Row 2 of the two time panels, blanked from column 3 before a run so that no tail of a
// longer earlier line stays: the clock's lines and a typed instant's need different widths.
void BlankTimeRows(const char* local_blanks, const char* universal_blanks) {
  WinSelect(LocalTimeWindow);
  WinPrintAt(2, 3, kSlotPanel, StrFmtRuntime{local_blanks});
  WinSelect(UniversalTimeWindow);
  WinPrintAt(2, 3, kSlotPanel, StrFmtRuntime{universal_blanks});
}

void EnterMenu() {
  KbFlush();
  SySound(kMenuTone, 5);
  WinSelect(MenuWindow);
  WinPrintAt(1, 5, kSlotMenuKey, "F1");
  WinPrintAt(2, 5, kSlotMenuKey, "F2");
  WinPrintAt(2, 40, kSlotMenuKey, "F10");
  WinPrintAt(1, 9, kSlotTitle, "Real Time Clock");
  WinPrintAt(2, 9, kSlotTitle, "User Time Input");
  WinPrintAt(2, 44, kSlotTitle, "Exit");
  WinShow(MenuWindow);
}

// Esc ends the clock whether it comes from the keyboard or from a file or pipe on standard
// input. A key on the keyboard is taken by KbEscPressed: one key read, whatever it translates
// to, so that the clock never waits (KbGetKey would read on past a key without a code, such
// as F11, and stop the clock until the next one). KbEscPressed asks only the keyboard BIOS,
// so a key waiting on redirected input is read through the keyboard layer's own fetch.
// Any other key is swallowed.
bool EscPressed() {
  if (KbReadyBios() != 0) return KbEscPressed() != 0;
  if (KbHit() != 0) return KbGetKey() == 27;
  return false;
}

}  // namespace

void ClockLoop() {
  while (!EscPressed()) {
    int16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    TmSplit(TmNow(), &year, &month, &day, &hour, &minute, &second);
    ShowPanels(month, day, year, hour, minute, second);
  }
}

// Every action comes back here and the menu is entered again in the same loop, so the menu,
// the clock and the entry alternate without nesting. Ctrl-A is ignored like any other key
// without a meaning here: the process ends only through ExitProgram.
void MainMenu() {
  EnterMenu();
  for (;;) {
    const KeyCode key = KbGetKey();
    if (key == KeyF1) {
      WinHide(MenuWindow);
      KbFlush();
      BlankTimeRows("                       ", "                      ");
      ClockLoop();
      KbFlush();
      EnterMenu();
    } else if (key == KeyF2) {
      WinHide(MenuWindow);
      KbFlush();
      int16_t month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
      UserTimeEntry(&month, &day, &year, &hour, &minute, &second);
      BlankTimeRows("                         ", "                          ");
      ShowPanels(month, day, year, hour, minute, second);
      EnterMenu();
    } else if (key == KeyF10) {
      KbFlush();
      WinSelect(MenuWindow);
      WinPrintAt(2, 40, kSlotMenuKey, "^bExit?^b  Y/N  ");
      WinShow(MenuWindow);
      const KeyCode answer = KbGetKey();
      if (answer == 'y' || answer == 'Y') ExitProgram();
      // With the window system running, the clear erases the menu window and its prompt.
      WinSelect(MenuWindow);
      VidClear();
      EnterMenu();
    }
  }
}

void ExitProgram(int16_t status) {
  WinShow(BackdropWindow);  // to the top, over every other window
  WinSelect(BackdropWindow);
  WinPrintAt(10, 10, kSlotBackdrop, "Exiting Program.  Please Standby.");
  // The entry and error windows are left to the window system's own shut-down.
  WinDestroy(MenuWindow);
  WinDestroy(LocalTimeWindow);
  WinDestroy(SunWindow);
  WinDestroy(UniversalTimeWindow);
  WinDestroy(SiderealWindow);
  WinDestroy(TitleWindow);
  WinDestroy(BackdropWindow);
  VidClear();
  VidSetCursorShape(VidCursorNormal);
  WinSysTerm();
  VidClear();  // now the physical screen, cursor home
  KbFlush();
  SyExit(status);
}
