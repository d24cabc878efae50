// The keyboard: one 16-bit code space for every key, read from DOS standard input or the
// keyboard BIOS through a replaceable fetch hook, two filters and idle hooks.
#pragma once

#include <cstdint>

// 0 no key; 1-255 characters; 101h-114h cursor keys numbered like the keypad (plus 10 with
// Ctrl); 200h Esc with the Esc option on; 201h-228h F1-F10 plain, Shift, Ctrl, Alt;
// 301h-307h Ins, Del, Ctrl-PrtSc, grey '*', '-', '+', the empty key; 420h-45Ah Alt keys.
using KeyCode = uint16_t;

inline constexpr KeyCode KeyEnd = 0x101;
inline constexpr KeyCode KeyDown = 0x102;
inline constexpr KeyCode KeyPgDn = 0x103;
inline constexpr KeyCode KeyLeft = 0x104;
inline constexpr KeyCode KeyRight = 0x106;
inline constexpr KeyCode KeyHome = 0x107;
inline constexpr KeyCode KeyUp = 0x108;
inline constexpr KeyCode KeyPgUp = 0x109;
inline constexpr KeyCode KeyCtrlEnd = 0x10B;
inline constexpr KeyCode KeyCtrlPgDn = 0x10D;
inline constexpr KeyCode KeyCtrlLeft = 0x10E;
inline constexpr KeyCode KeyCtrlRight = 0x110;
inline constexpr KeyCode KeyCtrlHome = 0x111;
inline constexpr KeyCode KeyCtrlPgUp = 0x113;
inline constexpr KeyCode KeyShiftTab = 0x114;
inline constexpr KeyCode KeyEscCode = 0x200;  // Esc while the Esc option is on
inline constexpr KeyCode KeyF1 = 0x201;       // F1 + n - 1 for Fn; Shift +10, Ctrl +20, Alt +30
inline constexpr KeyCode KeyF2 = 0x202;
inline constexpr KeyCode KeyF10 = 0x20A;
inline constexpr KeyCode KeyIns = 0x301;
inline constexpr KeyCode KeyDel = 0x302;
inline constexpr KeyCode KeyCtrlPrtSc = 0x303;
inline constexpr KeyCode KeyGreyStar = 0x304;
inline constexpr KeyCode KeyGreyMinus = 0x305;
inline constexpr KeyCode KeyGreyPlus = 0x306;
inline constexpr KeyCode KeyEmpty = 0x307;  // the key word 0000h
inline constexpr KeyCode KeyAlt = 0x400;    // plus the upper-case letter, digit, '-' or '='

// Shift flags of KbShiftState (keyboard BIOS function 02h).
inline constexpr uint16_t KbRightShift = 0x01;
inline constexpr uint16_t KbLeftShift = 0x02;
inline constexpr uint16_t KbCtrl = 0x04;
inline constexpr uint16_t KbAltDown = 0x08;
inline constexpr uint16_t KbScrollLock = 0x10;
inline constexpr uint16_t KbNumLock = 0x20;
inline constexpr uint16_t KbCapsLock = 0x40;
inline constexpr uint16_t KbInsertLock = 0x80;

using KbFetchFn = KeyCode (*)();          // the next raw code
using KbReadyFn = int16_t (*)();          // nonzero while a key waits; also KbIdleWait's predicate
using KbFilterFn = KeyCode (*)(KeyCode);  // 0 removes the key
using KbIdleFn = void (*)();

// A BIOS key word (scan code high, character low) as a KeyCode.
KeyCode KbTranslate(uint16_t key_word);

// Reads through the fetch hook and the filters until a code other than 0 results.
KeyCode KbGetKey();
// Nonzero while the availability hook reports a key; the key stays.
int16_t KbHit();
// Drops every key waiting in the BIOS buffer.
void KbFlush();
void KbSetFetch(KbFetchFn fetch, KbReadyFn ready);
// Returns the previous first filter.
KbFilterFn KbSetFilter(KbFilterFn filter);
// Returns the filter just set.
KbFilterFn KbSetFilter2(KbFilterFn filter);
// Nonzero makes Esc translate to KeyEscCode; returns the flag.
int16_t KbSetEscCode(int16_t on);

// DOS standard input: the initial fetch hook reads it until it runs dry, then switches the
// layer to the BIOS for good.
KeyCode KbFetchDos();
int16_t KbReadyDos();
KeyCode KbReadDos();

// The keyboard BIOS. Peek and poll give -1 when no key waits.
int16_t KbReadyBios();
int16_t KbPeekBios();
KeyCode KbReadBios();
int16_t KbPollBios();
// 1 when a key was waiting and it was Esc.
int16_t KbEscPressed();

// Waits until `ready` reports true, running the idle hooks meanwhile.
void KbIdleWait(KbReadyFn ready);
inline constexpr int16_t KbIdleSlots = 10;
// Slot 0 to KbIdleSlots - 1 of the first or second idle table; returns the previous hook of
// the slot, or null (storing nothing) for a slot outside the table.
KbIdleFn KbSetIdle1(int16_t slot, KbIdleFn hook);
KbIdleFn KbSetIdle2(int16_t slot, KbIdleFn hook);

// The shift flags, 0 to 255 (KbRightShift ... KbInsertLock).
uint16_t KbShiftState();
// Interrupt 16h with AH = function; function 01h gives FFFFh when no key waits, else the key
// word. Other functions give AX as the BIOS leaves it.
uint16_t KbBios(uint8_t function);
