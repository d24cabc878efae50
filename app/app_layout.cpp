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

// Slots 0 to kSlotCount - 1, for a colour adapter and for the monochrome one (mode 7), where
// everything is normal video and only the menu's two slots are bright.
constexpr SlotColours kColourSlots[] = {{7, 0, 0}, {3, 0, 0}, {2, 0, 0}, {7, 1, 0}, {0, 7, 0},
                                        {1, 0, 0}, {4, 0, 0}, {1, 7, 0}, {4, 7, 0}};
constexpr SlotColours kMonoSlots[] = {{7, 0, 0}, {7, 0, 0},          {7, 0, 0},
                                      {7, 0, 0}, {7, 0, 0},          {7, 0, 0},
                                      {7, 0, 0}, {7, 0, AttrBright}, {7, 0, AttrBright}};
static_assert(std::size(kColourSlots) == kSlotCount && std::size(kMonoSlots) == kSlotCount);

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
  for (int16_t slot = 0; slot < kSlotCount; ++slot)
    AttrSet(slot, slots[slot].fg, slots[slot].bg, 0, slots[slot].style);

  BackdropWindow = WinCreate(0, 0, 25, 80, kSlotBackdrop);
  WhoopsWindow = WinCreate(0, 0, 12, 80, kSlotPlain);
  TitleWindow = WinCreate(2, 9, 3, 61, kSlotTitle);
  LocalTimeWindow = WinCreate(8, 9, 6, 25, kSlotPanel);
  SunWindow = WinCreate(17, 9, 6, 25, kSlotPanel);
  UniversalTimeWindow = WinCreate(8, 45, 6, 25, kSlotPanel);
  SiderealWindow = WinCreate(17, 45, 6, 25, kSlotPanel);
  MenuWindow = WinCreate(0, 1, 4, 78, kSlotMenu);
  UserTimeWindow = WinCreate(8, 9, 6, 25, kSlotBackdrop);

  WinSetFrame(LocalTimeWindow, kSlotBackdrop);
  WinSetFrame(SunWindow, kSlotBackdrop);
  WinSetFrame(UniversalTimeWindow, kSlotBackdrop);
  WinSetFrame(SiderealWindow, kSlotBackdrop);
  WinSetFrame(WhoopsWindow, kSlotPlain);
  WinSetFrame(MenuWindow, kSlotMenu);
  WinSetFrame(UserTimeWindow, kSlotBackdrop);

  // Positions 7 and 3 are beyond the one-row frames too: every title is on the top row.
  WinSetTitle(LocalTimeWindow, WinTitleOnTop, WinTitleCentred, " LOCAL TIME ");
  WinSetTitle(SunWindow, WinTitleOnTop, WinTitleCentred, " SUN INFORMATION ");
  WinSetTitle(UniversalTimeWindow, WinTitleOnTop, WinTitleCentred, " UNIVERSAL TIME ");
  WinSetTitle(SiderealWindow, WinTitleOnTop, WinTitleCentred, " SIDEREAL TIME ");
  WinSetTitle(WhoopsWindow, WinTitleOnTop, WinTitleCentred, " WHOOPS WINDOW ");
  WinSetTitle(MenuWindow, 7, WinTitleCentred, " PROGRAM MENU ");
  WinSetTitle(UserTimeWindow, 3, WinTitleCentred, " USER INPUT TIME ");

  // The user time fields line up under the words of their two labels.
  static const Label kLabels[] = {
      {&SiderealWindow, 1, 3, kSlotLabel, "GST:"},
      {&SiderealWindow, 4, 3, kSlotLabel, "LST:"},
      {&UniversalTimeWindow, 4, 1, kSlotLabel, "Julian:"},
      {&LocalTimeWindow, 4, 1, kSlotLabel, "Julian:"},
      {&SunWindow, 1, 1, kSlotLabel, "RA:"},
      {&SunWindow, 2, 1, kSlotLabel, "Dec:"},
      {&SunWindow, 3, 1, kSlotLabel, "Size:"},
      {&SunWindow, 4, 1, kSlotLabel, "AU:"},
      {&UserTimeWindow, 1, 2, kSlotBackdrop, "Month    Day    Year"},
      {&UserTimeWindow, 4, 2, kSlotBackdrop, "Hour     Min    Second"},
  };
  for (const Label& label : kLabels) {
    WinSelect(*label.window);
    WinPrintAt(label.row, label.col, label.slot, StrFmtRuntime{label.text});
  }
}
