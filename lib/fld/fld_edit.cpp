// Showing a field and editing it with its own key loop.
#include "attr.h"
#include "fld.h"
#include "fld_state.h"
#include "kb.h"
#include "str.h"
#include "sy_err.h"
#include "sy_sound.h"
#include "vid.h"
#include "win.h"

namespace {

constexpr int16_t kGoOn = 9999;  // the key loop's marker for "no result yet"

bool Has(const Field* f, uint16_t flag) { return (f->flags & flag) != 0; }
void Mark(Field* f) { f->flags = static_cast<uint16_t>(f->flags | FldModifiedFlag); }
void Unmark(Field* f) { f->flags = static_cast<uint16_t>(f->flags & ~FldModifiedFlag); }

// The keyboard BIOS toggles the Insert lock on every Ins key; the field follows it.
int16_t InsertLock() { return (KbShiftState() & KbInsertLock) != 0 ? 1 : 0; }

void CursorAt(const Field* f, int16_t pos) {
  VidSetCursor(f->shown_row, static_cast<int16_t>(f->shown_col + pos));
}

// Blanks show as the fill character, and a secret field shows nothing else.
void PutShown(const Field* f, char ch) {
  WinPutc(ch == ' ' || Has(f, FldNoEcho) ? fld::state.fill : ch);
}

// The cells the text may be drawn in: a fixed-width field's visible cells, where its
// neighbours begin; a variable-width field grows into the window up to its edge, and an
// insert draws the tail before the visible width has caught up with it.
int16_t Cells(const Field* f) {
  return Has(f, FldVariable) ? static_cast<int16_t>(f->last_col + 1) : f->visible;
}

// Draws the text from `from` at the window's cursor, never past the field's cells.
void WriteTail(const Field* f, int16_t from) {
  for (int16_t i = from; i < f->length && i < Cells(f); ++i) PutShown(f, f->text[i]);
}

// Draws the text from the field's start and the fill character after it.
void Redraw(Field* f) {
  CursorAt(f, 0);
  int16_t written = 0;
  if (!Has(f, FldNoEcho)) {
    WriteTail(f, 0);
    written = f->length < Cells(f) ? f->length : Cells(f);
  }
  if (written < f->visible) WinPutn(static_cast<int16_t>(f->visible - written), fld::state.fill);
}

// Puts the field at its place in the current window, as far as the window's columns go, and
// draws it there.
void Place(Field* f) {
  VidSetCursor(f->row, f->col);
  VidGetCursor(&f->shown_row, &f->shown_col);
  int16_t left = static_cast<int16_t>(VidTextCols() - f->shown_col);
  if (left < 0) left = 0;
  f->visible = f->width < left ? f->width : left;
  f->last_col = static_cast<int16_t>(left - 1);
  Redraw(f);
}

void Clear(Field* f) {
  f->cursor = 0;
  f->length = 0;
  f->text[0] = 0;
  Redraw(f);
  // Emptying a field with an initial text changes it; emptying an empty one does not.
  if (f->initial != nullptr) {
    Mark(f);
  } else {
    Unmark(f);
  }
}

void Restore(Field* f) {
  if (f->initial == nullptr) {
    Clear(f);
    return;
  }
  f->cursor = 0;
  StrCpyN(f->text, f->initial, static_cast<uint16_t>(f->capacity + 1));
  f->length = static_cast<int16_t>(StrLen(f->text));
  Unmark(f);
  // A variable-width field shows all of the text it gets back, as far as the window goes.
  if (Has(f, FldVariable) && f->visible < f->length) {
    f->visible = f->length < f->last_col + 1 ? f->length : static_cast<int16_t>(f->last_col + 1);
  }
  Redraw(f);
}

void DeleteAtCursor(Field* f) {
  if (f->cursor >= f->length) return;
  Mark(f);
  StrDelFront(f->text + f->cursor, 1);
  --f->length;
  WriteTail(f, f->cursor);
  // The old last cell still shows the last character.
  if (f->length < Cells(f)) WinPutc(fld::state.fill);
}

// Stores ch at the cursor at or beyond the end of the text, blanks filling any gap.
void Append(Field* f, char ch) {
  MemFill(f->text + f->length, ' ', static_cast<uint16_t>(f->cursor - f->length));
  f->text[f->cursor] = ch;
  ++f->cursor;
  f->length = f->cursor;
  f->text[f->length] = 0;
  PutShown(f, ch);
}

// After a character went in: a variable-width field grows; a fixed-width field keeps the
// cursor on its last cell and, with auto-exit, is done once that cell was typed.
int16_t NoteChange(Field* f) {
  int16_t result = kGoOn;
  if (Has(f, FldVariable)) {
    if (f->visible < f->length) f->visible = f->length;
  } else if (f->cursor >= f->visible) {
    f->cursor = static_cast<int16_t>(f->visible - 1 < 0 ? 0 : f->visible - 1);
    if (Has(f, FldAutoExit)) result = FldEnter;
  }
  Mark(f);
  return result;
}

int16_t Type(Field* f, uint8_t typed) {
  if (fld::state.first_key != 0 && Has(f, FldFirstKey)) {
    Clear(f);
    CursorAt(f, 0);
  }
  char ch = static_cast<char>(typed);
  if (f->filter != nullptr) {
    const int16_t answer = f->filter(typed);
    if (answer < 0) return FldOtherKey;
    if (static_cast<uint8_t>(answer) == 0) {
      SyBeep();
      return kGoOn;
    }
    ch = static_cast<char>(static_cast<uint8_t>(answer));
  }
  const bool inside = f->cursor < f->length;
  if (Has(f, FldVariable) && f->length > f->last_col && !(fld::state.insert_mode == 0 && inside)) {
    SyBeep();
    return kGoOn;
  }
  if (!Has(f, FldVariable) && fld::state.insert_mode != 0 && f->length >= f->visible) {
    if (!Has(f, FldAutoExit) || f->length == 0) {
      SyBeep();
      return kGoOn;
    }
    // Push-out: the last character makes room and is handed to the caller.
    f->last_key = static_cast<uint8_t>(f->text[f->length - 1]);
    StrPrependN(f->text + f->cursor, ch, static_cast<uint16_t>(f->length - f->cursor + 1));
    WriteTail(f, f->cursor);
    ++f->cursor;
    NoteChange(f);
    return FldPushedOut;
  }
  // The buffer holds the capacity and no more, wherever the window's edge may be.
  const int32_t grown = inside ? f->length + fld::state.insert_mode : f->cursor + 1;
  if (grown > f->capacity) {
    SyBeep();
    return kGoOn;
  }
  if (inside) {
    if (fld::state.insert_mode != 0) {
      StrPrependN(f->text + f->cursor, ch, static_cast<uint16_t>(f->length - f->cursor + 2));
      ++f->length;
      WriteTail(f, f->cursor);
    } else {
      f->text[f->cursor] = ch;
      PutShown(f, ch);
    }
    ++f->cursor;
  } else {
    Append(f, ch);
  }
  return NoteChange(f);
}

int16_t AtStart(const Field* f) {
  if (Has(f, FldStartExit)) return FldOtherKey;
  SyBeep();
  return kGoOn;
}

int16_t PlainKey(Field* f, uint8_t ch) {
  if (ch == 0x08 || ch == 0xFF) {
    if (f->cursor == 0) return AtStart(f);
    --f->cursor;
    CursorAt(f, f->cursor);
    DeleteAtCursor(f);
    return kGoOn;
  }
  if (ch == 0x0D) return FldEnter;
  if (ch == 0x1B) return FldEsc;
  if (ch < 0x20) return FldOtherKey;
  return Type(f, ch);
}

int16_t Right(Field* f) {
  if (Has(f, FldVariable)) {
    if (f->cursor >= f->last_col || f->cursor >= f->capacity) {
      SyBeep();
    } else if (f->cursor < f->length) {
      ++f->cursor;
    } else if (Has(f, FldFirstKey)) {
      return FldOtherKey;
    } else {
      // Moving past the end of a variable-width field widens it by a blank.
      Append(f, ' ');
      Mark(f);
      f->visible = f->length;
    }
    return kGoOn;
  }
  if (f->cursor < f->visible - 1) {
    ++f->cursor;
    return kGoOn;
  }
  if (Has(f, FldFirstKey)) return FldOtherKey;
  SyBeep();
  return kGoOn;
}

int16_t CursorKey(Field* f, KeyCode key) {
  switch (key) {
    case KeyLeft:
      if (f->cursor == 0) return AtStart(f);
      --f->cursor;
      return kGoOn;
    case KeyRight:
      return Right(f);
    default:
      return FldOtherKey;
  }
}

int16_t EditingKey(Field* f, KeyCode key) {
  switch (key) {
    case KeyIns:  // the keyboard has toggled the Insert lock already
      fld::state.insert_mode = InsertLock();
      return kGoOn;
    case KeyDel:
      DeleteAtCursor(f);
      return kGoOn;
    default:
      return FldOtherKey;
  }
}

int16_t Dispatch(Field* f) {
  const KeyCode key = f->last_key;
  if (key == fld::state.clear_key) {
    Clear(f);
    return kGoOn;
  }
  if (key == fld::state.restore_key) {
    Restore(f);
    return kGoOn;
  }
  const auto ch = static_cast<uint8_t>(key);
  switch (key >> 8) {
    case 0x00:
      return PlainKey(f, ch);
    case 0x01:
      return CursorKey(f, key);
    case 0x02:  // function keys
    case 0x04:  // Alt combinations
      return FldOtherKey;
    case 0x03:
      return EditingKey(f, key);
    default:
      return kGoOn;
  }
}

int16_t KeyLoop(Field* f) {
  int16_t result = kGoOn;
  while (result == kGoOn) {
    CursorAt(f, f->cursor);
    f->last_key = KbGetKey();
    const int16_t k = fld::state.key_hook != nullptr ? fld::state.key_hook(&f->last_key)
                                                     : static_cast<int16_t>(f->last_key);
    if (k == FldHookClear) {
      Clear(f);
    } else if (k == FldHookRestore) {
      Restore(f);
    } else if (k < 0) {
      result = k;
    } else if (k > 0) {
      result = Dispatch(f);
    }
    fld::state.first_key = 0;
  }
  return result;
}

}  // namespace

void FldShow(Field* field) {
  const int16_t slot = AttrSelect(fld::state.display_slot);
  Field* const previous = fld::state.current;
  fld::state.current = field;
  Place(field);
  fld::state.current = previous;
  AttrSelect(slot);
}

void FldShowIf(Field* field) {
  if (!Has(field, FldHidden)) FldShow(field);
}

int16_t FldEdit(Field* field, int16_t start) {
  SyCheckSig(field, SySigField);
  Field* const previous = fld::state.current;
  fld::state.current = field;
  const int16_t slot = AttrSelect(fld::state.edit_slot);
  Place(field);
  if (start >= 0) field->cursor = start;
  if (field->cursor > field->visible - 1) field->cursor = static_cast<int16_t>(field->visible - 1);
  if (field->cursor < 0) field->cursor = 0;
  fld::state.insert_mode = InsertLock();
  if (fld::state.key_hook != nullptr) {
    // Lets a hook that shows the insert state draw it before the first key.
    KeyCode ins = KeyIns;
    fld::state.key_hook(&ins);
  }
  fld::state.first_key = 1;
  int16_t result;
  for (;;) {
    result = KeyLoop(field);
    if (field->check == nullptr || field->check(field->text, field->user) != 0) break;
    if (result == FldEsc) {
      // Esc leaves a refused text as it was given.
      FldReset(field);
      Place(field);
      field->check(field->text, field->user);
      break;
    }
    SyBeep();
  }
  AttrSelect(slot);
  CursorAt(field, field->cursor);
  if (Has(field, FldVariable)) field->width = field->visible;
  fld::state.current = previous;
  return result;
}

void FldSetKeys(int16_t clear, int16_t restore) {
  fld::state.clear_key = clear;
  fld::state.restore_key = restore;
}

FldKeyHookFn FldSetKeyHook(FldKeyHookFn hook) {
  const FldKeyHookFn previous = fld::state.key_hook;
  fld::state.key_hook = hook;
  return previous;
}
