// Data-entry fields: one-line editable text at a row and column of the current window, with
// a key loop of their own (insert or overwrite as the Insert lock says, Backspace, Del, Left,
// Right, a clear and a restore key), an optional character filter, a check run when an edit
// ends, and an optional key hook.
#pragma once

#include <cstdint>

#include "kb.h"

// Flags of FldCreate.
inline constexpr uint16_t FldAutoExit = 0x001;      // typed full ends the edit (2), a push-out 4
inline constexpr uint16_t FldHidden = 0x002;        // FldShowIf does not show it
inline constexpr uint16_t FldNoEcho = 0x004;        // only fill characters; implies FldFirstKey
inline constexpr uint16_t FldStartExit = 0x008;     // Backspace or Left at the start give 3
inline constexpr uint16_t FldFirstKey = 0x010;      // a first printable key empties the field;
                                                    // Right at the end gives 3
inline constexpr uint16_t FldModifiedFlag = 0x100;  // set by every change of the text
inline constexpr uint16_t FldVariable = 0x200;      // created with a negative width

// Results of FldEdit; the key hook's negative answers are results too.
inline constexpr int16_t FldEsc = 1;
inline constexpr int16_t FldEnter = 2;  // or typed full with FldAutoExit
inline constexpr int16_t FldOtherKey = 3;
inline constexpr int16_t FldPushedOut = 4;  // the character pushed out is the last key

// Key hook answers with a meaning of their own.
inline constexpr int16_t FldHookClear = -6;
inline constexpr int16_t FldHookRestore = -7;

inline constexpr int16_t FldUserBytes = 10;
inline constexpr uint16_t FldVariableCapacity = 80;

// A character in, the character to take (> 0), 0 to refuse it with a beep, or a negative
// value to refuse it and end the edit with 3.
using FldFilterFn = int16_t (*)(int16_t ch);
// Nonzero when the text is acceptable.
using FldCheckFn = int16_t (*)(const char* text, void* user_data);
// Gets the address of the last-key word, which it may change; answers -6 clear, -7 restore,
// another negative number to end the edit with it, 0 to drop the key, positive to go on.
using FldKeyHookFn = int16_t (*)(KeyCode* key);

// The signature leads the record, where SyCheckSig reads it.
struct Field {
  uint16_t signature;  // SySigField
  int16_t row;         // requested position in the current window
  int16_t col;
  int16_t shown_row;  // the cursor read back after placing it at (row, col)
  int16_t shown_col;
  int16_t visible;   // cells occupied: width, or fewer at the window's right edge
  int16_t width;     // requested; for a variable-width field the visible width after an edit
  int16_t cursor;    // position in the text, from 0
  KeyCode last_key;  // the deciding key of the last edit, or the character pushed out
  int16_t last_col;  // columns left right of the shown column, minus 1
  int16_t length;
  FldFilterFn filter;
  FldCheckFn check;
  uint16_t flags;
  char* initial;      // the field's own copy of its initial text, or null
  uint16_t capacity;  // most characters the text holds: the width, or 80 if variable
  char* text;         // capacity + 1 bytes
  uint8_t user[FldUserBytes];
};

Field* FldCreate(int16_t row, int16_t col, int16_t width, const char* text, uint16_t flags);
// Releases the record, its text buffer and its copy of the initial text.
void FldDestroy(Field* field);
void FldShow(Field* field);
void FldShowIf(Field* field);
// A negative start keeps the field's cursor. Returns a result above or the key hook's.
int16_t FldEdit(Field* field, int16_t start);
// A check given is called once at once (its answer ignored).
void FldSetHooks(Field* field, FldFilterFn filter, FldCheckFn check);
void FldSetText(Field* field, const char* text);
void FldReset(Field* field);
void FldSetWidth(Field* field, int16_t width);
char* FldText(Field* field);
void* FldUserData(Field* field);
KeyCode FldLastKey(const Field* field);
uint16_t FldModified(const Field* field);
int16_t FldPos(const Field* field);
int16_t FldWidth(const Field* field);
Field* FldCurrent();

// Colour slots of the attribute table; slots 1 (bright) and 2 (reverse) at start.
inline constexpr int16_t FldDefaultDisplaySlot = 1;
inline constexpr int16_t FldDefaultEditSlot = 2;
void FldSetColors(int16_t display_slot, int16_t edit_slot);
char FldSetFill(char ch);
// KeyCodes that clear the field and bring back its initial text; -6 and -7 at start, which
// match no key.
void FldSetKeys(int16_t clear_key, int16_t restore_key);
FldKeyHookFn FldSetKeyHook(FldKeyHookFn hook);

// Ready-made filters: digits and blanks; also '+' and '-'; also '.', 'e' and 'E'.
int16_t FldCharDigits(int16_t ch);
int16_t FldCharInt(int16_t ch);
int16_t FldCharReal(int16_t ch);
