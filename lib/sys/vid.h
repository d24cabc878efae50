// The text screen at its lowest level.
//
// Two kinds of operation. The BIOS calls (cursor, scrolling, mode, rows and columns, cursor
// shape, page) go through the interrupt vector with SyInt, so that once the window system
// has taken over interrupt 10h they are answered in the terms of the current window. The
// output that must reach the real screen even then (the cell writer and the hardware
// cursor) writes video memory directly or calls the BIOS vector that VidInit saved.
#pragma once

#include <cstdint>

// A run of cells is changed by one of these operations; only the low three bits count and
// 5 to 7 do nothing.
using CellOp = int16_t;
inline constexpr CellOp CellRecolour = 0;   // attributes become attr, characters stay
inline constexpr CellOp CellFillChars = 1;  // every character becomes text[0]
inline constexpr CellOp CellFillCells = 2;  // every cell becomes text[0] in attr
inline constexpr CellOp CellCopyChars = 3;  // characters from text, attributes stay
inline constexpr CellOp CellCopyAttr = 4;   // characters from text, all in attr

// The print engine's writer: a CellOp on count (0 to 255) cells from (row, col).
using CellWriter = void (*)(CellOp op, int16_t row, int16_t col, int16_t count, const char* text,
                            uint16_t attr);

// OutputMethod bits. Bit 0 wins when both are set.
inline constexpr int16_t VidViaBios = 1;      // the cell writer calls the saved BIOS vector
inline constexpr int16_t VidWaitRetrace = 2;  // direct writes wait for the vertical retrace

inline constexpr uint16_t VidMonoSeg = 0xB000;
inline constexpr uint16_t VidColourSeg = 0xB800;
inline constexpr uint16_t VidStatusPort = 0x3DA;  // colour adapter; bit 3 vertical retrace

// Cursor shapes for VidSetCursorShape.
inline constexpr int16_t VidCursorHidden = 0;
inline constexpr int16_t VidCursorLine = 1;
inline constexpr int16_t VidCursorNormal = 2;
inline constexpr int16_t VidCursorThick = 3;
inline constexpr int16_t VidCursorBlock = 4;
inline constexpr int16_t VidCursorMiddle = 5;

// BIOS calls through the interrupt vector.
int16_t VidGetMode();
int16_t VidTextCols();
// Function 0Fh with CX preset to 25: the BIOS leaves CX alone, a window system answers its
// window's row count.
int16_t VidTextRows();
void VidGetCursor(int16_t* row, int16_t* col);
// A row or column of -1 keeps the cursor's current one.
void VidSetCursor(int16_t row, int16_t col);
// Up for lines >= 0, down for lines < 0; more lines than the rectangle has clears it. The
// new lines take the current attribute byte.
void VidScroll(int16_t top, int16_t left, int16_t height, int16_t width, int16_t lines);
void VidScrollAll(int16_t lines);
void VidClear();
// Shape modulo 6, from the colour or the monochrome table as the mode says; returns the
// shape number set before. A negative shape changes nothing and only returns it.
int16_t VidSetCursorShape(int16_t shape);
int16_t VidGetPage();
// The page that VidGetCursor and VidSetCursor address, and the displayed one; returns the
// page set before.
int16_t VidSetPage(int16_t page);

// Reads mode, page and cursor type from the BIOS and saves the interrupt 10h vector. Once,
// before anything hooks the vector.
void VidInit();

// The video state as VidInit found it and the interrupt 10h handler keeps it.
int16_t VidRecordedMode();
void VidRecordMode(int16_t mode);
uint16_t VidRecordedCursorType();
void VidRecordCursorType(uint16_t cx);
int16_t VidRecordedPage();
void VidRecordPage(int16_t page);

// Returns the method set before; takes effect at the next VidPutCells.
int16_t VidSetOutputMethod(int16_t method);
int16_t VidGetOutputMethod();
// Segment and columns for a mode; a graphics mode forces output through the BIOS.
void VidSetModeInfo(int16_t mode);
uint16_t VidSegment();

// The BIOS vector as it was before any hook; the cell writer and the interrupt 10h handler
// both call through this one copy.
void VidSetBiosVector(uint16_t seg, uint16_t off);
uint16_t VidBiosVectorSeg();
uint16_t VidBiosVectorOff();

// The physical screen; never answered by a window system.
int16_t VidScreenCols();
int16_t VidScreenRows();

// Output that bypasses the window system. VidPutCells writes count (0 to 255) cells along
// one row from (row, col), only where the mask bit is 1: mask points at the word holding the
// first cell's bit, bit (0 to 15) is its number, and the run goes on into the following
// words. Not re-entrant.
void VidPutCells(const uint16_t* cells, int16_t row, int16_t col, int16_t count,
                 const uint16_t* mask, int16_t bit);
void VidSetCursorRaw(int16_t row, int16_t col);
void VidGetCursorRaw(int16_t* row, int16_t* col);
// The print engine's writer while no window system runs: interrupt 10h, page 0.
void VidBiosWrite(CellOp op, int16_t row, int16_t col, int16_t count, const char* text,
                  uint16_t attr);
