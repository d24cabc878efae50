// What the window system's files share beyond the public interface.
#pragma once

#include "win.h"

// The current window as it is, the background window included (WinCurrent reports that one
// as null); null while the window system is not active.
Window* WinCurrentRecord();

// The keyboard and the speaker, reached from these few places only.
void WinBell();
