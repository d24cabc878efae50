// What the window system's files share beyond the public interface.
#pragma once

#include "win.h"

// The current window as it is, the background window included (WinCurrent reports that one
// as null); null while the window system is not active.
Window* WinCurrentRecord();

// The keyboard and the speaker, reached from these few places only.
void WinBell();

// Whether the current mask holds any cell of a run along one row, or of whole rows. The
// drawing steps skip what no cell of theirs would reach.
int16_t MaskRunAny(int16_t row, int16_t col, int16_t count);
int16_t MaskRowsAny(int16_t row, int16_t height);

// The nine frame characters of chars into out; a string that ends sooner leaves blanks.
void WinFrameChars(const char* chars, uint8_t out[9]);
