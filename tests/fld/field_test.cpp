// Field records: creation, showing, text, width, release and the ready-made filters.
#include "fld_fixture.h"
#include "heap_largest.h"
#include "sy_err.h"

namespace {

// The width limits only the edited text: "123" in two cells becomes "12", while the initial copy
// keeps all three characters.
TEST_F(FldTest, CreateCutsTheTextToTheWidthAndKeepsAWholeCopy) {
  Field* f = FldCreate(0, 0, 2, "123", 0);
  EXPECT_STREQ(FldText(f), "12");
  EXPECT_EQ(f->length, 2);
  EXPECT_STREQ(f->initial, "123");
  EXPECT_EQ(f->capacity, 2);
  EXPECT_EQ(FldWidth(f), 2);
  EXPECT_EQ(FldModified(f), 0);
}

// The flags are compared as whole words, so a stray extra bit fails as surely as a missing one.
TEST_F(FldTest, CreateFlagsSecretImpliesFirstKeyAndVariableDropsAutoExit) {
  EXPECT_EQ(FldCreate(0, 0, 5, nullptr, FldNoEcho)->flags, FldNoEcho | FldFirstKey);
  Field* v = FldCreate(0, 0, -1, "abc", FldAutoExit | FldStartExit);
  EXPECT_EQ(v->flags, FldVariable | FldStartExit);
  // A variable field's buffer has a fixed capacity, while its width follows the text, here three
  // characters.
  EXPECT_EQ(v->capacity, FldVariableCapacity);
  EXPECT_EQ(FldWidth(v), 3);
  Field* empty = FldCreate(0, 0, 4, nullptr, 0);
  EXPECT_STREQ(FldText(empty), "");
  EXPECT_EQ(empty->initial, nullptr);
}

TEST_F(FldTest, ShowDrawsInTheDisplaySlotWithFillAndLeavesNothingCurrent) {
  FldSetFill('.');
  Field* f = FldCreate(1, 3, 6, "a b", 0);
  FldShow(f);
  // Six cells hold "a b" and three fill characters. The two blanks at the end lie beyond the field
  // and must stay untouched.
  EXPECT_EQ(Shown(1, 3, 8), "a.b...  ");  // blanks as the fill character
  EXPECT_EQ(AttrAt(1, 3), kDisplayAttr);
  EXPECT_EQ(AttrAt(1, 8), kDisplayAttr);
  EXPECT_EQ(f->shown_row, 1);
  EXPECT_EQ(f->shown_col, 3);
  EXPECT_EQ(f->visible, 6);
  // This counts from the field's own first cell: 20 - 3 - 1 = 16, and 3 + 16 is the window's last
  // column, 19.
  EXPECT_EQ(f->last_col, kWinWidth - 3 - 1);
  EXPECT_EQ(FldCurrent(), nullptr);
  EXPECT_EQ(AttrCurrent(), 0);
}

// From column 17 of a 20-column window only three cells remain, so visible drops to 3 although the
// width is 10.
TEST_F(FldTest, FieldAtTheWindowsEdgeShowsOnlyWhatFitsAndSpillsNothing) {
  Field* f = FldCreate(0, 17, 10, "abcdefghij", 0);
  FldShow(f);
  EXPECT_EQ(f->visible, 3);
  EXPECT_EQ(Shown(0, 17, 3), "abc");
  EXPECT_EQ(Shown(1, 0, 10), std::string(10, ' '));  // no wrap onto the next row
}

TEST_F(FldTest, SecretFieldShowsOnlyFillAndShowIfSkipsHiddenFields) {
  FldSetFill('*');
  Field* secret = FldCreate(0, 0, 4, "pw", FldNoEcho);
  FldShowIf(secret);
  EXPECT_EQ(Shown(0, 0, 4), "****");
  Field* hidden = FldCreate(1, 0, 4, "xy", FldHidden);
  FldShowIf(hidden);
  EXPECT_EQ(Shown(1, 0, 4), "    ");
  // FldShow ignores the hidden flag that made FldShowIf skip the field, so the same record now
  // appears.
  FldShow(hidden);
  EXPECT_EQ(Shown(1, 0, 4), "xy**");
}

int check_calls = 0;
int16_t CountingCheck(const char*, void* user) {
  ++check_calls;
  // Writing through the pointer and reading the byte back with FldUserData shows that the check
  // gets the field's own user data.
  static_cast<uint8_t*>(user)[0] = 0x5A;
  return 1;
}

TEST_F(FldTest, SetTextResetsToTheNewTextAndCallsTheCheck) {
  check_calls = 0;
  Field* f = FldCreate(0, 0, 3, "abc", 0);
  FldSetHooks(f, nullptr, CountingCheck);
  EXPECT_EQ(check_calls, 1);  // at once
  EXPECT_EQ(static_cast<uint8_t*>(FldUserData(f))[0], 0x5A);
  // Set by hand, so that the zero expected below proves FldSetText cleared it.
  f->flags |= FldModifiedFlag;
  FldSetText(f, "wxyz");
  EXPECT_STREQ(FldText(f), "wxy");
  EXPECT_STREQ(f->initial, "wxyz");
  EXPECT_EQ(FldModified(f), 0);
  EXPECT_EQ(check_calls, 2);
  FldSetText(f, nullptr);
  EXPECT_STREQ(FldText(f), "");
  EXPECT_EQ(f->initial, nullptr);
}

TEST_F(FldTest, ResetOfAVariableFieldTakesTheTextsLength) {
  Field* f = FldCreate(0, 0, -1, "abcdef", 0);
  // Text, length and width are shortened together to imitate an edit. The initial copy is
  // untouched, and FldReset must rebuild all three from it.
  FldText(f)[2] = 0;
  f->length = 2;
  f->width = 2;
  FldReset(f);
  EXPECT_STREQ(FldText(f), "abcdef");
  EXPECT_EQ(FldWidth(f), 6);
}

TEST_F(FldTest, SetWidthMovesTheTextIntoABufferOfTheNewCapacity) {
  Field* f = FldCreate(0, 0, 5, "hello", FldAutoExit);
  FldSetWidth(f, 3);
  EXPECT_STREQ(FldText(f), "hel");
  EXPECT_EQ(f->capacity, 3);
  EXPECT_EQ(f->length, 3);
  FldSetWidth(f, -1);
  // The mask looks at two bits only: the negative width sets the variable flag and drops
  // auto-exit.
  EXPECT_EQ(f->flags & (FldVariable | FldAutoExit), FldVariable);
  EXPECT_EQ(f->capacity, FldVariableCapacity);
  // The width comes from the current "hel", not from the five characters the field was created
  // with.
  EXPECT_EQ(FldWidth(f), 3);
  FldSetWidth(f, 8);
  EXPECT_EQ(f->flags & FldVariable, 0);
  EXPECT_EQ(FldWidth(f), 8);
}

TEST_F(FldTest, DestroyGivesBackAllThreeBlocksAndEditsRefuseOtherRecords) {
  // Taken before the field exists, so a block still held at the end could show as a smaller
  // largest block. The width change in between makes sure the replaced text buffer is given back
  // too.
  const uint16_t before = SyHeapLargest();
  Field* f = FldCreate(0, 0, 10, "initial", 0);
  FldSetWidth(f, 20);
  FldDestroy(f);
  EXPECT_EQ(SyHeapLargest(), before);
  EXPECT_EQ(f->signature, 0);  // in the machine's heap, still readable
  // The zeroed signature is what makes each later call on the old record trap with SyErrBadSig; a
  // null pointer gives the same error.
  EXPECT_EQ(Trapped([&] { FldEdit(f, 0); }), SyErrBadSig);
  EXPECT_EQ(Trapped([&] { FldSetWidth(f, 3); }), SyErrBadSig);
  EXPECT_EQ(Trapped([&] { FldDestroy(f); }), SyErrBadSig);
  EXPECT_EQ(Trapped([] { FldEdit(nullptr, 0); }), SyErrBadSig);
}

// A filter answers with the character itself to accept it and 0 to refuse it. A blank passes all
// three.
TEST(FldFilters, EachAcceptsItsCharactersAndRefusesTheRest) {
  struct Case {
    char ch;
    bool digits, integer, real;
  } cases[] = {
      {'7', true, true, true},    {'0', true, true, true},    {' ', true, true, true},
      {'+', false, true, true},   {'-', false, true, true},   {'.', false, false, true},
      {'e', false, false, true},  {'E', false, false, true},  {'x', false, false, false},
      {',', false, false, false}, {'/', false, false, false}, {':', false, false, false},
  };
  for (const Case& c : cases) {
    const int16_t ch = c.ch;
    EXPECT_EQ(FldCharDigits(ch), c.digits ? ch : 0) << c.ch;
    EXPECT_EQ(FldCharInt(ch), c.integer ? ch : 0) << c.ch;
    EXPECT_EQ(FldCharReal(ch), c.real ? ch : 0) << c.ch;
  }
}

}  // namespace
