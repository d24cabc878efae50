// Field records: creation and release, text and width, settings, the ready-made filters.
#include "fld.h"
#include "fld_state.h"
#include "str.h"
#include "sy_err.h"

namespace fld {

State state;

}  // namespace fld

void FldResetState() { fld::state = fld::State{}; }

namespace {

// A copy of the caller's text that the field owns; longer texts than a heap block holds are
// cut, the field's capacity is far below that anyway.
char* CopyOf(const char* text) {
  // Null stays null, which FldReset and the clear and restore keys take to mean that there is no
  // initial text.
  if (text == nullptr) return nullptr;
  constexpr uint16_t kLargest = 0xFF00;
  const uint16_t length = StrLen(text);
  // The bound keeps the byte added for the terminator from wrapping 16 bits: a length of FFFFh
  // would otherwise give size 0.
  const uint16_t size = length < kLargest ? static_cast<uint16_t>(length + 1) : kLargest;
  return StrCpyN(static_cast<char*>(SyAlloc(size)), text, size);
}

uint16_t CapacityFor(int16_t width) {
  return width < 0 ? FldVariableCapacity : static_cast<uint16_t>(width);
}

// The length must be set already, since the width is taken from it. Auto-exit is dropped because
// only a fixed-width field can be typed full.
void MakeVariable(Field* f) {
  f->flags = static_cast<uint16_t>((f->flags | FldVariable) & ~FldAutoExit);
  f->width = f->length;
}

}  // namespace

Field* FldCreate(int16_t row, int16_t col, int16_t width, const char* text, uint16_t flags) {
  // The cursor and hooks, and without a text also the initial pointer and length, are not assigned
  // below, so this relies on SyAlloc giving zeroed memory.
  auto* f = static_cast<Field*>(SyAlloc(sizeof(Field)));
  f->signature = SySigField;
  f->row = row;
  f->col = col;
  f->width = width;
  // A secret field is typed afresh: its old text cannot be seen to be edited.
  f->flags = (flags & FldNoEcho) != 0 ? static_cast<uint16_t>(flags | FldFirstKey) : flags;
  f->capacity = CapacityFor(width);
  f->text = static_cast<char*>(SyAlloc(static_cast<uint16_t>(f->capacity + 1)));
  if (text != nullptr) {
    f->initial = CopyOf(text);
    StrCpyN(f->text, text, static_cast<uint16_t>(f->capacity + 1));
    // The length of what the buffer holds, which the capacity may have cut.
    f->length = static_cast<int16_t>(StrLen(f->text));
  }
  if (width < 0) MakeVariable(f);
  return f;
}

void FldDestroy(Field* field) {
  SyCheckSig(field, SySigField);
  if (fld::state.current == field) fld::state.current = nullptr;
  SyFree(field->text);
  SyFree(field->initial);
  field->signature = 0;
  SyFree(field);
}

void FldSetHooks(Field* field, FldFilterFn filter, FldCheckFn check) {
  field->filter = filter;
  field->check = check;
  if (check != nullptr) check(field->text, field->user);
}

void FldSetText(Field* field, const char* text) {
  // Copied before the old initial text is released, so the caller may pass a string the field
  // itself owns.
  char* const copy = CopyOf(text);
  SyFree(field->initial);
  field->initial = copy;
  FldReset(field);
}

void FldReset(Field* field) {
  if (field->initial != nullptr) {
    StrCpyN(field->text, field->initial, static_cast<uint16_t>(field->capacity + 1));
  } else {
    field->text[0] = 0;
  }
  field->length = static_cast<int16_t>(StrLen(field->text));
  if ((field->flags & FldVariable) != 0) field->width = field->length;
  field->flags = static_cast<uint16_t>(field->flags & ~FldModifiedFlag);
  // The check sees the restored text with the modified flag already cleared, and its answer is
  // ignored. Nothing is redrawn here.
  if (field->check != nullptr) field->check(field->text, field->user);
}

void FldSetWidth(Field* field, int16_t width) {
  SyCheckSig(field, SySigField);
  const uint16_t capacity = CapacityFor(width);
  char* const text = static_cast<char*>(SyAlloc(static_cast<uint16_t>(capacity + 1)));
  // Text beyond the new capacity is cut, but the initial copy stays whole, so FldReset can bring
  // it back after the field is widened again.
  StrCpyN(text, field->text, static_cast<uint16_t>(capacity + 1));
  SyFree(field->text);
  field->text = text;
  field->capacity = capacity;
  field->length = static_cast<int16_t>(StrLen(text));
  if (width < 0) {
    MakeVariable(field);
  } else {
    field->flags = static_cast<uint16_t>(field->flags & ~FldVariable);
    field->width = width;
  }
}

char* FldText(Field* field) { return field->text; }
void* FldUserData(Field* field) { return field->user; }
KeyCode FldLastKey(const Field* field) { return field->last_key; }
uint16_t FldModified(const Field* field) { return field->flags & FldModifiedFlag; }
int16_t FldPos(const Field* field) { return field->cursor; }
int16_t FldWidth(const Field* field) { return field->width; }
Field* FldCurrent() { return fld::state.current; }

void FldSetColors(int16_t display_slot, int16_t edit_slot) {
  fld::state.display_slot = display_slot;
  fld::state.edit_slot = edit_slot;
}

char FldSetFill(char ch) {
  fld::state.fill = ch;
  return ch;
}

// The filters judge one character at a time, so "1-2" passes FldCharInt; whether the whole text is
// a number is left to the check function.
int16_t FldCharDigits(int16_t ch) { return (ch >= '0' && ch <= '9') || ch == ' ' ? ch : 0; }
int16_t FldCharInt(int16_t ch) { return ch == '+' || ch == '-' ? ch : FldCharDigits(ch); }
int16_t FldCharReal(int16_t ch) {
  return ch == '.' || ch == 'e' || ch == 'E' ? ch : FldCharInt(ch);
}
