// The colour attribute table: sixteen colour schemes ("slots"), one of them current, and the
// attribute byte composed from it that every cell writer and blanking operation uses.
//
// A slot keeps colours and style bits rather than a finished attribute byte, so that the
// print engine can switch reverse video, intensity, blink and the alternate foreground on
// and off in the middle of a line without knowing the colours.
#pragma once

#include <cstdint>

struct AttrSlot {
  int16_t fg;       // colour of the characters, low three bits used
  int16_t bg;       // colour of the background, low three bits used
  int16_t alt;      // foreground while AttrAltFg is in effect
  int16_t style;    // the slot's own style bits
  int16_t toggles;  // style bits inverted at run time: the effective style is style ^ toggles
};
static_assert(sizeof(AttrSlot) == 10);

inline constexpr int16_t AttrSlots = 16;
inline constexpr int16_t AttrTableBytes = AttrSlots * int16_t{sizeof(AttrSlot)};

// Style bits. The last three leave the attribute byte alone; the print engine reads them.
inline constexpr int16_t AttrReverse = 0x0001;  // background and foreground colours swap
inline constexpr int16_t AttrBright = 0x0002;   // attribute bit 3, high intensity
inline constexpr int16_t AttrBlink = 0x0004;    // attribute bit 7
inline constexpr int16_t AttrAltFg = 0x0008;    // the alternate foreground replaces fg
inline constexpr int16_t AttrRawCtl = 0x0100;   // control characters are written as glyphs
inline constexpr int16_t AttrNoCaret = 0x0200;  // caret sequences are left as they are
inline constexpr int16_t AttrNoFmt = 0x0400;    // text is not run through the format engine

// Slot numbers outside 0 to 15 make every operation do nothing.
void AttrSet(int16_t slot, int16_t fg, int16_t bg, int16_t alt, int16_t style);
void AttrGet(int16_t slot, int16_t* fg, int16_t* bg, int16_t* alt, int16_t* style);
// A PC attribute byte as a slot: its colours, alternate foreground 1 (underline on a
// monochrome adapter), blink and intensity as style bits.
void AttrSetPc(int16_t slot, uint16_t byte);

// Returns the slot current before; an invalid number changes nothing and returns the current.
int16_t AttrSelect(int16_t slot);
int16_t AttrCurrent();
int16_t AttrStyle();  // the current slot's effective style

// On the current slot's toggles; each recomposes and returns the toggles as they were.
int16_t AttrToggleBits(int16_t bits);
int16_t AttrSetBits(int16_t bits);
int16_t AttrClearBits(int16_t bits);
int16_t AttrPutToggles(int16_t value);
int16_t AttrGetToggles();

uint16_t AttrRecompose();
uint16_t AttrCompose(int16_t style, int16_t fg, int16_t bg, int16_t alt);
uint16_t AttrGetByte();
uint16_t AttrSetByte(uint16_t byte);

// The table itself (size, when given, receives its 160 bytes), and a copy of it into a
// buffer of count bytes; a count of 0 or less copies nothing.
AttrSlot* AttrTable(int16_t* size);
void AttrCopyTable(void* buffer, int16_t count);
