// The screen layout: the attribute slots and the nine windows with frames, titles, labels.
#include <iterator>

#include "app.h"
#include "attr.h"
#include "vid.h"
#include "win.h"

Window* BackdropWindow = nullptr;
Window* WhoopsWindow = nullptr;
Window* TitleWindow = nullptr;
Window* LocalTimeWindow = nullptr;
Window* SunWindow = nullptr;
Window* UniversalTimeWindow = nullptr;
Window* SiderealWindow = nullptr;
Window* MenuWindow = nullptr;
Window* UserTimeWindow = nullptr;

namespace {

struct SlotColours {
  int16_t fg, bg, style;
};

// Slots 0 to 8, for a colour adapter and for the monochrome one (mode 7), where everything
// is normal video and only the menu's two slots are bright.
constexpr SlotColours kColourSlots[] = {{7, 0, 0}, {3, 0, 0}, {2, 0, 0}, {7, 1, 0}, {0, 7, 0},
                                        {1, 0, 0}, {4, 0, 0}, {1, 7, 0}, {4, 7, 0}};
constexpr SlotColours kMonoSlots[] = {{7, 0, 0}, {7, 0, 0},          {7, 0, 0},
                                      {7, 0, 0}, {7, 0, 0},          {7, 0, 0},
                                      {7, 0, 0}, {7, 0, AttrBright}, {7, 0, AttrBright}};
static_assert(std::size(kColourSlots) == 9 && std::size(kMonoSlots) == 9);

struct Label {
  Window** window;
  int16_t row, col, slot;
  const char* text;
};

}  // namespace

void LayoutScreen() {
  WinSysInit();
  VidSetCursorShape(VidCursorHidden);

  const SlotColours* slots = VidGetMode() == 7 ? kMonoSlots : kColourSlots;
  for (int16_t slot = 0; slot < 9; ++slot)
    AttrSet(slot, slots[slot].fg, slots[slot].bg, 0, slots[slot].style);

  BackdropWindow = WinCreate(0, 0, 25, 80, 3);
  WhoopsWindow = WinCreate(0, 0, 12, 80, 0);
  TitleWindow = WinCreate(2, 9, 3, 61, 4);
  LocalTimeWindow = WinCreate(8, 9, 6, 25, 1);
  SunWindow = WinCreate(17, 9, 6, 25, 1);
  UniversalTimeWindow = WinCreate(8, 45, 6, 25, 1);
  SiderealWindow = WinCreate(17, 45, 6, 25, 1);
  MenuWindow = WinCreate(0, 1, 4, 78, 7);
  UserTimeWindow = WinCreate(8, 9, 6, 25, 3);

  WinSetFrame(LocalTimeWindow, 3);
  WinSetFrame(SunWindow, 3);
  WinSetFrame(UniversalTimeWindow, 3);
  WinSetFrame(SiderealWindow, 3);
  WinSetFrame(WhoopsWindow, 0);
  WinSetFrame(MenuWindow, 7);
  WinSetFrame(UserTimeWindow, 3);

  WinSetTitle(LocalTimeWindow, 0, 2, " LOCAL TIME ");
  WinSetTitle(SunWindow, 0, 2, " SUN INFORMATION ");
  WinSetTitle(UniversalTimeWindow, 0, 2, " UNIVERSAL TIME ");
  WinSetTitle(SiderealWindow, 0, 2, " SIDEREAL TIME ");
  WinSetTitle(WhoopsWindow, 0, 2, " WHOOPS WINDOW ");
  WinSetTitle(MenuWindow, 7, 2, " PROGRAM MENU ");
  WinSetTitle(UserTimeWindow, 3, 2, " USER INPUT TIME ");

  // The user time fields line up under the words of their two labels.
  static const Label kLabels[] = {
      {&SiderealWindow, 1, 3, 2, "GST:"},
      {&SiderealWindow, 4, 3, 2, "LST:"},
      {&UniversalTimeWindow, 4, 1, 2, "Julian:"},
      {&LocalTimeWindow, 4, 1, 2, "Julian:"},
      {&SunWindow, 1, 1, 2, "RA:"},
      {&SunWindow, 2, 1, 2, "Dec:"},
      {&SunWindow, 3, 1, 2, "Size:"},
      {&SunWindow, 4, 1, 2, "AU:"},
      {&UserTimeWindow, 1, 2, 3, "Month    Day    Year"},
      {&UserTimeWindow, 4, 2, 3, "Hour     Min    Second"},
  };
  for (const Label& label : kLabels) {
    WinSelect(*label.window);
    WinPrintAt(label.row, label.col, label.slot, StrFmtRuntime{label.text});
  }
}
