// Time formatting: EpochSeconds as text under a format whose conversion letters name the
// parts of the local date and time.
//
//   %c year in full   %d day      %h hour, 12-hour clock   %i minute   %m month name
//   %o month number   %p meridiem word ("Midnight", "AM", "Noon", "PM")   %s second
//   %t hour, 24-hour clock        %w weekday name          %y two-digit year   %z zone name
//
// Letters are taken without regard to case; any other letter prints '%' and itself. The
// format engine does the rest, so widths, justification and the pad character work as
// for numbers ("%02t:%02i"). The names come from four tables that TmSetNames replaces.
#pragma once

#include <cstdint>

#include "str_fmt.h"
#include "tm.h"

// Formats with the 32000 bound of StrFmt: the caller promises the room. Prefer TmFormatN.
char* TmFormat(char* dest, const char* format, EpochSeconds t);
// At most size - 1 characters and the zero.
char* TmFormatN(char* dest, uint16_t size, const char* format, EpochSeconds t);

// Which table: 1 month names (12, January first), 2 weekday names (7, Sunday first),
// 3 meridiem words (4: midnight, morning, noon, afternoon), 4 the zone name (an array of
// one). 0 restores all four defaults (the table is not used); a null table restores that
// one's default; other values do nothing. A table must stay valid while it is in use.
void TmSetNames(int16_t which, const char* const* table);

// The engine's conversion function for the letters above. It reads t (32-bit) and the
// year, month, day, hour, minute and second (16-bit each) at the argument cursor without
// moving it, so every conversion of a format sees the same instant.
void TmFmtConv(char* out, uint16_t size, char conv, const char*& format, StrFmtArgs& args,
               int16_t precision, char sign);
