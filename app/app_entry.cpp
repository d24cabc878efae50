// The user time entry: six fields over the local time panel.
#include "app.h"
#include "arith.h"
#include "fld.h"
#include "kb.h"
#include "str.h"
#include "sy_sound.h"
#include "tm.h"
#include "vid.h"
#include "win.h"

namespace {

// The last values entered, and how many entries there have been: the fields start from the
// clock only the first time.
int16_t LastMonth = 0, LastDay = 0, LastYear = 0, LastHour = 0, LastMinute = 0, LastSecond = 0;
int16_t EntryCount = 0;

constexpr int16_t kFieldCount = 6;
constexpr int16_t kFieldFlags = 0x11;  // auto-exit, and the first key empties the field
constexpr KeyCode kCtrlA = 1, kCtrlB = 2;

struct FieldPlace {
  int16_t row, col, width;
  bool leading_zero;
};
// Month, day, year, hour, minute, second, under the words of the two labels.
constexpr FieldPlace kPlaces[kFieldCount] = {{2, 3, 2, true}, {2, 12, 2, true}, {2, 18, 4, false},
                                             {5, 3, 2, true}, {5, 12, 2, true}, {5, 20, 2, true}};

struct Blank {
  Window** window;
  int16_t row, col, count;
};
// The universal, sidereal and Sun values of the instant shown before.
constexpr Blank kBlanks[] = {
    {&UniversalTimeWindow, 1, 3, 8},  {&UniversalTimeWindow, 2, 3, 19},
    {&UniversalTimeWindow, 4, 9, 15}, {&SiderealWindow, 1, 10, 8},
    {&SiderealWindow, 2, 10, 8},      {&SiderealWindow, 4, 10, 8},
    {&SunWindow, 1, 9, 19},           {&SunWindow, 2, 6, 19},
    {&SunWindow, 3, 6, 19},           {&SunWindow, 4, 6, 19},
};

void BlankPanelAreas() {
  for (const Blank& b : kBlanks) {
    char blanks[20] = {};
    MemFill(blanks, ' ', static_cast<uint16_t>(b.count));
    WinSelect(*b.window);
    WinPrintAt(b.row, b.col, kSlotPanel, "%s", static_cast<const char*>(blanks));
  }
}

Field* CreateField(const FieldPlace& place, int16_t value) {
  char text[34];
  StrFromInt(text, value, 10);
  if (place.leading_zero && value < 10) StrPrepend(text, '0');
  return FldCreate(place.row, place.col, place.width, text, kFieldFlags);
}

void CarryIntoRange(int16_t* month, int16_t* day, int16_t* year, int16_t* hour, int16_t* minute,
                    int16_t* second) {
  while (*second >= 60) {
    *second = Sub16(*second, 60);
    *minute = Add16(*minute, 1);
  }
  while (*minute >= 60) {
    *minute = Sub16(*minute, 60);
    *hour = Add16(*hour, 1);
  }
  while (*hour >= 24) {
    *hour = Sub16(*hour, 24);
    *day = Add16(*day, 1);
  }
  while (*day > 31) {
    *day = Sub16(*day, 31);
    *month = Add16(*month, 1);
  }
  while (*month > 12) {
    *month = Sub16(*month, 12);
    *year = Add16(*year, 1);
  }
}

// The keypad's grey + and - come with the scan codes that tell them from the top row's keys,
// and so as key codes of their own that no field types; they type their characters here, as
// a user expects of them in a field of numbers.
int16_t GreyKeysAsCharacters(KeyCode* key) {
  if (*key == KeyGreyPlus) *key = '+';
  if (*key == KeyGreyMinus) *key = '-';
  return 1;
}

}  // namespace

void UserTimeEntry(int16_t* month, int16_t* day, int16_t* year, int16_t* hour, int16_t* minute,
                   int16_t* second) {
  BlankPanelAreas();
  WinSelect(UserTimeWindow);
  WinShow(UserTimeWindow);
  if (EntryCount <= 0) {
    TmSplit(TmNow(), &LastYear, &LastMonth, &LastDay, &LastHour, &LastMinute, &LastSecond);
  }
  EntryCount = Add16(EntryCount, 1);

  FldSetKeys(kCtrlB, kCtrlA);
  FldSetColors(kSlotPanel, kSlotLabel);
  const FldKeyHookFn previous_hook = FldSetKeyHook(GreyKeysAsCharacters);
  const int16_t values[kFieldCount] = {LastMonth, LastDay,    LastYear,
                                       LastHour,  LastMinute, LastSecond};
  Field* fields[kFieldCount];
  for (int16_t i = 0; i < kFieldCount; ++i) fields[i] = CreateField(kPlaces[i], values[i]);
  for (Field* field : fields) {
    FldShow(field);
    VidSetCursorShape(VidCursorNormal);
  }

  for (int16_t i = 0;;) {
    FldSetHooks(fields[i], FldCharInt, nullptr);
    const int16_t result = FldEdit(fields[i], 0);
    if (result == FldEsc) break;
    if (result == FldEnter) {
      FldShow(fields[i]);
      i = static_cast<int16_t>((i + 1) % kFieldCount);
    } else if (result == FldPushedOut) {
      SySound(1000, 50);  // half a second of the menu tone
      i = static_cast<int16_t>((i + 1) % kFieldCount);
    }
  }

  int16_t s = StrToInt(FldText(fields[5]));
  int16_t mi = StrToInt(FldText(fields[4]));
  int16_t h = StrToInt(FldText(fields[3]));
  int16_t d = StrToInt(FldText(fields[1]));
  int16_t mo = StrToInt(FldText(fields[0]));
  int16_t y = StrToInt(FldText(fields[2]));
  // The fields served this entry only; the next one creates its own.
  for (Field* field : fields) FldDestroy(field);
  FldSetKeyHook(previous_hook);
  CarryIntoRange(&mo, &d, &y, &h, &mi, &s);

  *month = LastMonth = mo;
  *day = LastDay = d;
  *year = LastYear = y;
  *hour = LastHour = h;
  *minute = LastMinute = mi;
  *second = LastSecond = s;

  VidSetCursorShape(VidCursorHidden);
  WinHide(UserTimeWindow);
  KbFlush();
}
