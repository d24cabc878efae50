// A known picture on the virtual PC's screen, for checking a host's rendering by eye or from
// a terminal test. It writes through every road the video side offers: BIOS functions 09h,
// 0Ah, 0Eh and 13h, the BIOS cell writer, and the masked cell writer on all three output
// methods. Run it on a booted machine in colour text mode 3 (a colour host); it returns when
// the picture is complete, so a live host can keep showing it (and wait for a key) after.
//
// The picture (rows and columns from 0; attributes in hex):
//   row 0, col 0    "VIDEO PATTERN" in 1F (function 13h, mode 1), then " ok" by teletype
//                   (0Eh), which keeps the cells' 07
//   row 1, col 0    "R" 0C, "G" 0A, "B" 09 (function 13h, mode 2: character and attribute)
//   rows 3-9, cols 0-29    a double-line box (C9 CD BB BA C8 BC) in 1E, blank inside, written
//                   with the BIOS cell writer; inside it
//       row 5, col 2    "Dec " 18 " Dist " 19 (arrows up and down)
//       row 7, col 2    "Temp 23" F8 "C" (the degree sign)
//       row 8, col 27   "*" in 9E: blinking yellow on blue
//   rows 3-9, cols 40-69   a single-line box (DA C4 BF B3 C0 D9) in 2F with a middle rule
//                   on row 6 (C3 C4 .. C5 .. C4 B4, the cross at col 55, tees C2 and C1 above
//                   and below it on rows 3 and 9), written with the masked cell writer:
//                   rows 3-6 directly, rows 7-8 through the BIOS, row 9 after a retrace wait;
//       row 4, col 42   1A " east " 1B (arrows right and left)
//   row 11, cols 0-15   "A" to "P" in attributes 00 to 0F (every foreground; 00 is invisible)
//   row 12, cols 0-7    "a" to "h" in attributes 0F, 1F, ... 7F (every background)
//   row 14, cols 0-39   "X" in 4F at even columns, "." in 07 at odd ones (a masked run)
//   cursor          row 20, col 10, as a full block (cursor type 0007h), page 0
#pragma once

void VideoPatternProgram();
