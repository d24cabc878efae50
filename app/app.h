// The program's own globals and operations: the settings from the command line, the nine
// windows, the panels, the menu with the clock and the exit, and the user time entry.
#pragma once

#include <cstdint>

struct Window;

// Settings, stored once at start-up and read by the panels.
extern double GmtOffsetHours;  // hours added to local time to obtain universal time
extern double SiteLongitude;   // degrees, positive toward the west
extern int16_t OutputMethod;   // 0 video memory, 1 through the BIOS, 2 after the retrace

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
