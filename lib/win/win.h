// The window system: overlapping windows on the 25 x 80 text screen, each with an off-screen
// image of its own, composed cell by cell through visibility masks; the print engine that
// writes formatted text into the current window; and the interrupt 10h handler that answers
// every video BIOS call in the terms of the current window while the system runs.
//
// Screen positions are (row, column), 0-based; sizes are (height, width). A row or column of
// -1 means the cursor's current one. Print operations take an attribute slot 0 to 15, -2 for
// the current slot or -1 for characters only (the cells keep their attributes).
#pragma once

#include <cstdint>

#include "str_fmt.h"
#include "sy_dos.h"
#include "vid.h"

// ---- Screen images -------------------------------------------------------------------------

// Rows x cols cells in one far block, read and written through a near copy of one row. The
// header and the row buffer are one heap block: the row buffer follows the header.
struct ScreenImage {
  int16_t rows;        // 1 to 255
  int16_t cols;        // 1 to 255
  int16_t cached_row;  // the row in the row buffer, or -1
  int16_t dirty;       // 1 while the row buffer holds changes the far buffer lacks
  uint16_t far_seg;
  uint16_t far_off;
};
static_assert(sizeof(ScreenImage) == 12);

// Returns null when no far block was obtained, also when rows x cols x 2 exceeds the 65520
// bytes of one far block.
ScreenImage* ImgCreate(int16_t rows, int16_t cols, uint16_t attr);
void ImgDestroy(ScreenImage* image);
ScreenImage* ImgSelect(ScreenImage* image);
int16_t ImgRows();
int16_t ImgCols();
uint16_t* ImgRow(int16_t row);
void ImgFlush();
// No clipping: the caller keeps row, col and count inside the image.
uint16_t* ImgWrite(CellOp op, int16_t row, int16_t col, int16_t count, const char* text,
                   uint16_t attr);
uint16_t ImgReadCell(int16_t row, int16_t col);
// As video BIOS functions 06h and 07h: AL lines (0 clears), BH blank attribute, CH/CL top
// left, DH/DL bottom right, in image coordinates.
void ImgScrollUp(const RegBlock* regs);
void ImgScrollDown(const RegBlock* regs);

// ---- Visibility masks ----------------------------------------------------------------------

// A mask holds one bit per screen cell, 16 cells a word, least significant bit first; cell
// (row, col) is bit col % 16 of word row x W + col / 16, W = (cols + 15) / 16.
void MaskSysInit(int16_t rows, int16_t cols);
void MaskSysTerm();
uint16_t* MaskAlloc();
void MaskFree(uint16_t* mask);
uint16_t* MaskSelect(uint16_t* mask);
uint16_t* MaskCurrent();
void MaskResetFree();
void MaskRect(int16_t row, int16_t col, int16_t height, int16_t width);
void MaskClaim(int16_t row, int16_t col, int16_t height, int16_t width);
void MaskClaimNew(int16_t row, int16_t col, int16_t height, int16_t width);
void MaskFrame(int16_t row, int16_t col, int16_t height, int16_t width);
int16_t MaskTest(int16_t row, int16_t col);
// The word holding (row, col) and its bit number, in the form VidPutCells takes; null (and
// bit 0) outside the mask.
uint16_t* MaskAt(int16_t row, int16_t col, int16_t* bit);

// ---- Windows -------------------------------------------------------------------------------

inline constexpr int16_t WinFollowCursor = 1;
inline constexpr int16_t WinTitled = 2;
inline constexpr int16_t WinFramed = 4;
inline constexpr int16_t WinTitleMax = 80;

// The signature leads the record, where SyCheckSig reads it.
struct Window {
  uint16_t signature;  // SySigWindow while alive, 0 once destroyed
  Window* next;        // the window below in the stack, or null
  ScreenImage* image;
  uint16_t* mask;  // the screen cells where the window is visible
  int16_t cursor_row;
  int16_t cursor_col;
  int16_t top;  // screen position of the shown part, inside the frame
  int16_t left;
  int16_t height;  // image rows and columns shown
  int16_t width;
  int16_t view_row;  // first image row and column shown
  int16_t view_col;
  int16_t frame_top;    // thickness above
  int16_t frame_left;   // thickness to the left
  int16_t frame_vert;   // above plus below
  int16_t frame_horz;   // left plus right
  int16_t slot;         // the attribute slot the window carries
  int16_t flags;        // WinFollowCursor, WinTitled, WinFramed
  int16_t title_pos;    // 1..frame top from the outer top edge, -1..-bottom from the outer bottom
  int16_t title_align;  // 0 left, 2 centred, else right
  int16_t title_len;
  uint16_t title[WinTitleMax];
  int16_t frame_slot;
  uint8_t frame_chars[9];  // corners, edges and fill, row by row
};

// Start and stop. WinSysInit returns 0, or -1 when already active or without a background.
int16_t WinSysInit();
void WinSysTerm();
int16_t WinSysActive();

// Created hidden at the bottom of the stack; null when no image was obtained.
Window* WinCreate(int16_t row, int16_t col, int16_t height, int16_t width, int16_t slot);
// These return 0, or nonzero (changing nothing) for a window not in the stack. Null means
// the background window for WinShow and WinHide.
int16_t WinDestroy(Window* window);
int16_t WinShow(Window* window);
int16_t WinHide(Window* window);
// Returns the window current before, null for the background window.
Window* WinSelect(Window* window);
Window* WinCurrent();
Window* WinBackground();
void WinGetCursor(int16_t* row, int16_t* col);
void WinSetCursor(int16_t row, int16_t col);
Window* WinTop();
Window* WinNext(Window* window);
int16_t WinUnlink(Window* window);
void WinAppend(Window* window);

// Frames and titles. A slot of -1 frames in the window's own slot.
void WinSetFrame(Window* window, int16_t slot);
void WinSetBorder(Window* window, int16_t top, int16_t left, int16_t bottom, int16_t right,
                  const char* chars, int16_t slot);
const char* WinDefaultFrame();
void WinSetDefaultFrame(const char* chars);
// Returns 0 for a window without a frame (left unchanged), else 1.
// A title's position 0 (like any beyond the frame's thickness) is the frame's top row;
// alignment 0 left, WinTitleCentred, anything else right.
inline constexpr int16_t WinTitleOnTop = 0;
inline constexpr int16_t WinTitleLeft = 0;
inline constexpr int16_t WinTitleCentred = 2;
int16_t WinSetTitle(Window* window, int16_t position, int16_t alignment, const char* text);

// Mode 0 keeps the size and moves the window, any other mode keeps the position and
// shrinks it. Returns 1 if anything had to change.
int16_t WinFit(int16_t mode, Window* window);

// ---- Composition and drawing ---------------------------------------------------------------

void WinRecompose(Window* spare);
void WinRedrawAll();
void WinRepaint();
int16_t WinScreenOn(int16_t on);
int16_t WinScreenIsOn();
int16_t WinTrackCursor(int16_t on);
int16_t WinTracking();

// On the current window.
void WinClaimArea();
void WinClaimNewArea();
void WinRefresh();
void WinDrawFrame();
void WinPlaceCursor();
int16_t WinCellVisible(int16_t row, int16_t col);
void WinOrigin(int16_t* row, int16_t* col);

// Operation 0 move to, 1 move by, 2 view to, 3 view by, 4 size to, 5 size by. Returns 1
// when a value had to be clamped, plus 2 when the window changed and was redrawn.
int16_t WinMove(int16_t op, int16_t dy, int16_t dx);

// The keyboard filter that moves and sizes the current window by the 23 keys of the table.
inline constexpr int16_t WinKeyCount = 23;
int16_t WinKeyFilter(int16_t on);
const uint16_t* WinSetKeyTable(const uint16_t* table);
const uint16_t* WinKeyTable();
// Returns the key, or 0 when it was consumed.
uint16_t WinKeyControl(uint16_t key);

// ---- Text output ---------------------------------------------------------------------------

inline constexpr int16_t WinNoWidth = 0x7FFF;  // no width limit, no blank fill

// At most width cells from (row, col); a width below WinNoWidth is filled up with blanks.
void WinPrintField(int16_t row, int16_t col, int16_t width, int16_t slot, const char* format,
                   StrFmtArgs args);

// Arguments are packed and a literal format checked as for StrFmt: int16_t{5} for %d,
// int32_t for %ld, doubles, strings; StrFmtRuntime{text} for a text made at run time.
template <class... Args>
void WinPrintAt(int16_t row, int16_t col, int16_t slot, StrFmtString<Args...> format,
                const Args&... args) {
  const auto block = StrArgPack(args...);
  WinPrintField(row, col, WinNoWidth, slot, format.text(), StrArgCursor(block));
}

void WinPrintChar(int16_t row, int16_t col, int16_t count, int16_t slot, char ch);
void WinPrintAttr(int16_t row, int16_t col, int16_t count, int16_t slot);
void WinPutc(char ch);
void WinPutn(int16_t count, char ch);
void WinPutcAt(int16_t row, int16_t col, char ch);
void WinBox(int16_t row, int16_t col, int16_t height, int16_t width);
void WinBoxWith(int16_t row, int16_t col, int16_t height, int16_t width, const char* chars);

// The print engine's writer; returns the one set before.
CellWriter WinSetWriter(CellWriter writer);
void WinWriter(CellOp op, int16_t row, int16_t col, int16_t count, const char* text, uint16_t attr);
// At the current window's cursor, which does not move.
void WinWriteCells(CellOp op, int16_t count, const char* text, uint16_t attr);

// ---- Video BIOS interception ---------------------------------------------------------------

// The interrupt 10h handler; always answers 0, so the hook never chains by itself.
uint16_t WinBiosHandler(RegBlock* regs);
// op is CellFillChars (character only) or CellFillCells (character and attribute).
void WinTeletype(CellOp op, char ch, uint16_t attr);
void WinScrollLine();
void WinWriteString(int16_t mode, int16_t row, int16_t col, int16_t count, uint16_t seg,
                    uint16_t off, uint16_t attr);
void WinLightPen(RegBlock* regs);
// Pixel coordinates relative to the current window's image, 8 x 8 pixels a cell.
void WinWritePixel(int16_t row, int16_t col, int16_t colour);
int16_t WinReadPixel(int16_t row, int16_t col);
