#include "orrerix.h"

#include "app.h"
#include "app_args.h"
#include "kb.h"
#include "tm.h"
#include "vid.h"
#include "win.h"

double GmtOffsetHours = 0.0;
double SiteLongitude = 0.0;
int16_t OutputMethod = 0;

namespace {

struct ScreenLine {
  int16_t row, col, slot;
  const char* text;
};

constexpr ScreenLine kPressAnyKey = {10, 1, kSlotLabel, "Press any key to exit. . . . . . . "};

constexpr ScreenLine kUsageScreen[] = {
    {1, 1, kSlotLabel, "Syntax: ORRERIX [gmt offset] [longitude] [bios]"},
    {3, 1, kSlotPanel, "        ORRERIX 8 149.62 0"},
    {5, 1, kSlotPlain, "   ORRERIX     Program Name "},
    {6, 1, kSlotPlain, "         8     Hours added to system to make GMT"},
    {7, 1, kSlotPlain, "    149.62     Longitude in decimal degrees"},
    {8, 1, kSlotPlain, "         0     BIOS Mode "},
    kPressAnyKey,
};
constexpr ScreenLine kOffsetScreen[] = {
    {1, 1, kSlotLabel, "GMT Time Offset Greater Than 24 Hours"},
    {3, 1, kSlotPanel, "Find out how many hours GMT is ahead"},
    {4, 1, kSlotPanel, "of you.  EST is 5 hours. "},
    kPressAnyKey,
};
constexpr ScreenLine kLongitudeScreen[] = {
    {1, 1, kSlotLabel, "Site Longitude Greater Than 360 Degrees"},
    kPressAnyKey,
};
constexpr ScreenLine kMethodScreen[] = {
    {1, 1, kSlotLabel, "Non Valid BIOS Mode Selected."},
    {3, 1, kSlotPanel, "Normally 0 is a good number. "},
    {4, 1, kSlotPanel, "If you notice screen hash try 1 or 2"},
    kPressAnyKey,
};

// The key is only waited for: the flush at the end of the exit discards it, so it reaches
// nothing else. KbHit asks standard input while it has bytes; the keyboard BIOS is asked as
// well, so that a key on the keyboard ends the screen also once redirected input has run dry.
// The run failed, and its status says so.
template <size_t N>
[[noreturn]] void ErrorScreen(const ScreenLine (&lines)[N]) {
  WinSelect(WhoopsWindow);
  WinShow(WhoopsWindow);
  VidClear();
  for (const ScreenLine& line : lines)
    WinPrintAt(line.row, line.col, line.slot, StrFmtRuntime{line.text});
  while (KbHit() == 0 && KbReadyBios() == 0) {}
  ExitProgram(kArgumentErrorStatus);
}

}  // namespace

// The window system comes first, so that even the usage screen is drawn through it. The
// offset and the longitude are stored before their tests; a value that fails is never used,
// because the program ends. The method is tested whole, before it is narrowed into its
// 16-bit setting.
int OrrerixMain(int argc, char** argv) {
  LayoutScreen();
  if (argc != 4) ErrorScreen(kUsageScreen);
  GmtOffsetHours = ArgToDouble(argv[1]);
  if (GmtOffsetHours > 24.0 || GmtOffsetHours < -24.0) ErrorScreen(kOffsetScreen);
  SiteLongitude = ArgToDouble(argv[2]);
  if (SiteLongitude > 360.0 || SiteLongitude < -360.0) ErrorScreen(kLongitudeScreen);
  const int64_t method = ArgToInteger(argv[3]);
  if (method > 2 || method < 0) ErrorScreen(kMethodScreen);
  OutputMethod = static_cast<int16_t>(method);

  VidSetOutputMethod(OutputMethod);
  WinSelect(TitleWindow);
  WinPrintAt(1, 21, kSlotTitle, "ASTRONOMICAL TIMES");
  WinShow(BackdropWindow);
  WinShow(TitleWindow);
  WinShow(LocalTimeWindow);
  WinShow(SunWindow);
  WinShow(UniversalTimeWindow);
  WinShow(SiderealWindow);

  int16_t hour = 0, minute = 0, second = 0, hundredths = 0;
  TmGetTime(&hour, &minute, &second, &hundredths);
  int16_t year = 0, month = 0, day = 0;
  TmGetDate(&year, &month, &day);
  ShowPanels(month, day, year, hour, minute, second);
  MainMenu();
  ExitProgram();
}
