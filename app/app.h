// The program's own globals and operations: the settings from the command line, the nine
// windows, the panels, the menu with the clock and the exit, and the user time entry.
#pragma once

#include <cstdint>

struct Window;

// Settings, stored once at start-up and read by the panels.
extern double GmtOffsetHours;  // hours added to local time to obtain universal time
extern double SiteLongitude;   // degrees, positive toward the west
extern int16_t OutputMethod;   // 0 video memory, 1 through the BIOS, 2 after the retrace

// The attribute slots the program fills, by what each one colours.
inline constexpr int16_t kSlotPlain = 0;       // WhoopsWindow's frame and title, the usage text
inline constexpr int16_t kSlotPanel = 1;       // the panels' text, the error screens' details
inline constexpr int16_t kSlotLabel = 2;       // labels and headlines
inline constexpr int16_t kSlotBackdrop = 3;    // the backdrop, panel frames, the user time window
inline constexpr int16_t kSlotTitle = 4;       // the title window, the menu's function names
inline constexpr int16_t kSlotUnlabelled = 5;  // the sidereal panel's row without a label
inline constexpr int16_t kSlotArrow = 6;       // the Sun panel's arrows
inline constexpr int16_t kSlotMenu = 7;        // the menu window with its frame and title
inline constexpr int16_t kSlotMenuKey = 8;     // the menu's key names and the exit prompt
inline constexpr int16_t kSlotCount = 9;

extern Window* BackdropWindow;
extern Window* WhoopsWindow;
extern Window* TitleWindow;
extern Window* LocalTimeWindow;
extern Window* SunWindow;
extern Window* UniversalTimeWindow;
extern Window* SiderealWindow;
extern Window* MenuWindow;
extern Window* UserTimeWindow;

// Starts the window system and creates every window, hidden, with frames, titles, labels.
void LayoutScreen();

// The four panels, always called in this order with the same local date and time.
void LocalTimePanel(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
                    int16_t second);
void UniversalTimePanel(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
                        int16_t second);
void SiderealPanel(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
                   int16_t second);
void SunPanel(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
              int16_t second);
// The four of them.
void ShowPanels(int16_t month, int16_t day, int16_t year, int16_t hour, int16_t minute,
                int16_t second);

// The menu loop; never returns (the process ends in ExitProgram).
void MainMenu();
void ClockLoop();
// The orderly exit, ending the process with `status`: 0 after F10 and Y, kArgumentErrorStatus
// after an argument's error screen, so that a script can tell a run that failed.
inline constexpr int16_t kArgumentErrorStatus = 2;
[[noreturn]] void ExitProgram(int16_t status = 0);

// Six fields over the local time panel; the values typed, carried into range.
void UserTimeEntry(int16_t* month, int16_t* day, int16_t* year, int16_t* hour, int16_t* minute,
                   int16_t* second);
