// What the idle programs tell the benchmark that runs them: one number a line, appended to
// the file their first argument names (nothing without one).
#pragma once

#include <cstdint>

// Opens the file; later stamps go there.
void StampOpen(int argc, char** argv);
void Stamp(int64_t value);

// A line of text at the top left of the screen, through the video BIOS.
void Say(int16_t row, const char* text);
