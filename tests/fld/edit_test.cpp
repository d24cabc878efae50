// Editing a field with its key loop: the edge cases as a table, then the clear and restore
// keys, the key hook, the check, and a form-like scenario driven by key words.
#include <string>
#include <vector>

#include "fld_fixture.h"
#include "pc_keys.h"
#include "str.h"
#include "vid.h"

namespace {

// Values below 100h stand for the key that types that character.
uint16_t Word(uint16_t key) {
  return key < 0x100 ? pc::keys::AsciiKeyWord(static_cast<uint8_t>(key)) : key;
}

int16_t Upper(int16_t ch) { return ch >= 'a' && ch <= 'z' ? int16_t(ch - 32) : ch; }
int16_t EndsOnQ(int16_t ch) { return ch == 'q' ? int16_t{-1} : ch; }

struct EditCase {
  const char* what;
  int16_t col, width;
  const char* text;
  uint16_t flags;
  bool insert;
  int16_t start;
  std::vector<uint16_t> keys;
  int16_t result;
  const char* after;
  KeyCode last_key;  // 0: not checked
  int beeps;
  bool modified;
  FldFilterFn filter = nullptr;
  const char* shown = nullptr;  // the field's cells on the screen afterwards; null: unchecked
};

using namespace kw;

// A variable-width field's cursor starts at most on its last character: Right goes on.
// Columns: what; column, width, text, flags, Insert lock, start; keys; then the result,
// the text, the last key (0 unchecked), the beeps, modified, a filter and the screen.
// clang-format off
const EditCase kCases[] = {
  {"a first key empties, the last cell ends", 0, 2, "07", FldAutoExit | FldFirstKey, false, 0,
   {'1', '2'}, FldEnter, "12", '2', 0, true},
  {"a full field in insert mode pushes out", 0, 2, "12", FldAutoExit, true, 0,
   {'3'}, FldPushedOut, "31", '2', 0, true},
  {"a full field without auto-exit refuses", 0, 2, "12", 0, true, 0,
   {'3', kEnter}, FldEnter, "12", 13, 1, false},
  {"typing past the text fills the gap", 0, 4, "ab", 0, false, 0,
   {kRight, kRight, kRight, 'x', kEnter}, FldEnter, "ab x", 0, 0, true},
  {"Right stops at the last cell", 0, 3, "", 0, false, 0,
   {kRight, kRight, kRight, kEnter}, FldEnter, "", 0, 1, false},
  {"Right at the last cell ends with 10h", 0, 3, "abc", FldFirstKey, false, 2,
   {kRight}, FldOtherKey, "abc", KeyRight, 0, false},
  {"Backspace at the start beeps", 0, 4, "ab", 0, false, 0,
   {kBackspace, kEnter}, FldEnter, "ab", 0, 1, false},
  {"Backspace at the start ends with 8", 0, 4, "ab", FldStartExit, false, 0,
   {kBackspace}, FldOtherKey, "ab", 8, 0, false},
  {"Left at the start ends with 8", 0, 4, "ab", FldStartExit, false, 0,
   {kLeft}, FldOtherKey, "ab", KeyLeft, 0, false},
  {"Backspace deletes before the cursor", 0, 5, "abc", 0, false, 2,
   {kBackspace, kEnter}, FldEnter, "ac", 0, 0, true},
  {"Del at the end does nothing", 0, 5, "ab", 0, false, 2,
   {kDel, kEnter}, FldEnter, "ab", 0, 0, false},
  {"Del deletes at the cursor", 0, 5, "abc", 0, false, 0,
   {kDel, kEnter}, FldEnter, "bc", 0, 0, true},
  {"Del in a full field blanks its last cell", 0, 3, "abc", 0, false, 0,
   {kDel, kEnter}, FldEnter, "bc", 0, 0, true, nullptr, "bc "},
  {"insert mode inserts", 0, 5, "abc", 0, true, 1,
   {'x', kEnter}, FldEnter, "axbc", 0, 0, true},
  {"overwrite mode replaces", 0, 5, "abc", 0, false, 1,
   {'x', kEnter}, FldEnter, "axc", 0, 0, true},
  {"auto-exit once typed full", 0, 3, "", FldAutoExit, false, 0,
   {'1', '2', '3'}, FldEnter, "123", '3', 0, true},
  {"a start beyond the field is its last cell", 0, 3, "abc", 0, false, 9,
   {'z', kEnter}, FldEnter, "abz", 0, 0, true},
  {"only a printable first key empties", 0, 4, "ab", FldFirstKey, false, 2,
   {kLeft, 'x', kEnter}, FldEnter, "ax", 0, 0, true},
  {"Esc", 0, 4, "ab", 0, false, 0, {'x', kEsc}, FldEsc, "xb", 27, 0, true},
  {"F1", 0, 4, "ab", 0, false, 0, {kF1}, FldOtherKey, "ab", KeyF1, 0, false},
  {"Alt-X", 0, 4, "ab", 0, false, 0, {0x2D00}, FldOtherKey, "ab", KeyAlt + 'X', 0, false},
  {"Up", 0, 4, "ab", 0, false, 0, {kUp}, FldOtherKey, "ab", KeyUp, 0, false},
  {"Tab", 0, 4, "ab", 0, false, 0, {0x0F09}, FldOtherKey, "ab", 9, 0, false},
  {"grey plus", 0, 4, "ab", 0, false, 0, {0x4E2B}, FldOtherKey, "ab", KeyGreyPlus, 0, false},
  {"the empty key", 0, 4, "ab", 0, false, 0, {0x0000}, FldOtherKey, "ab", KeyEmpty, 0, false},
  {"Ctrl-PrtSc", 0, 4, "ab", 0, false, 0, {0x7200}, FldOtherKey, "ab", KeyCtrlPrtSc, 0, false},
  {"a variable field grows", 0, -1, "ab", 0, true, 2,
   {kRight, 'c', 'd', kEnter}, FldEnter, "abcd", 0, 0, true},
  {"an insert into a variable field draws all of its tail", 0, -1, "abc", 0, true, 1,
   {'x', kEnter}, FldEnter, "axbc", 0, 0, true, nullptr, "axbc "},
  {"Right past a variable field's end adds a blank", 0, -1, "ab", 0, false, 2,
   {kRight, kRight, 'x', kEnter}, FldEnter, "ab x", 0, 0, true},
  {"Right at a variable field's end ends with 10h", 0, -1, "ab", FldFirstKey, false, 2,
   {kRight, kRight}, FldOtherKey, "ab", KeyRight, 0, false},
  {"a variable field stops at the window's edge", 17, -1, "ab", 0, true, 2,
   {kRight, 'c', 'd', kRight, kEnter}, FldEnter, "abc", 0, 2, true},
  {"at the edge it still overwrites inside", 17, -1, "abc", 0, false, 0,
   {'x', kEnter}, FldEnter, "xbc", 0, 0, true},
  {"a filter refuses with a beep", 0, 4, "", 0, false, 0,
   {'x', '5', kEnter}, FldEnter, "5", 0, 1, true, FldCharDigits},
  {"a filter replaces", 0, 4, "", 0, false, 0,
   {'a', kEnter}, FldEnter, "A", 0, 0, true, Upper},
  {"a filter's negative answer ends the edit", 0, 4, "", 0, false, 0,
   {'a', 'q'}, FldOtherKey, "a", 'q', 0, true, EndsOnQ},
};
// clang-format on

TEST_F(FldTest, EditCases) {
  for (const EditCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Field* f = FldCreate(0, c.col, c.width, c.text, c.flags);
    if (c.filter != nullptr) FldSetHooks(f, c.filter, nullptr);
    SetInsertLock(c.insert);
    for (const uint16_t k : c.keys) host.Key(Word(k));
    const int beeps = Beeps();
    EXPECT_EQ(FldEdit(f, c.start), c.result);
    EXPECT_STREQ(FldText(f), c.after);
    EXPECT_EQ(f->length, static_cast<int16_t>(std::string(c.after).size()));
    if (c.last_key != 0) {
      EXPECT_EQ(FldLastKey(f), c.last_key);
    }
    EXPECT_EQ(Beeps() - beeps, c.beeps);
    EXPECT_EQ(FldModified(f) != 0, c.modified);
    if (c.shown != nullptr) {
      EXPECT_EQ(Shown(0, c.col, static_cast<int>(std::string(c.shown).size())), c.shown);
    }
    EXPECT_EQ(host.keys_pending(), 0u);
    ASSERT_EQ(KbHit(), 0) << "keys left over";
    FldDestroy(f);
    VidClear();  // the next case's screen shows only what its own field drew
  }
}

// In insert mode a field that is full, or full as far as the window shows it, pushes a
// character out or refuses one, from wherever the cursor starts: the text never grows past
// the field's capacity, not by a byte.
TEST_F(FldTest, InsertModeNeverWritesPastTheCapacity) {
  const struct {
    const char* what;
    int16_t col, width;
    const char* text;
    uint16_t flags;
  } cases[] = {
      {"full, pushing out", 0, 4, "abcd", FldAutoExit},
      {"full, refusing", 0, 4, "abcd", 0},
      {"one short", 0, 4, "abc", FldAutoExit},
      {"cut by the window's edge, full", 17, 5, "abcde", FldAutoExit},
      {"cut by the window's edge, with room", 17, 5, "ab", 0},
      {"variable, up to the window's edge", 2, -1, "abcdefghijklmnop", 0},
  };
  SetInsertLock(true);
  for (const auto& c : cases) {
    for (int16_t start = 0; start <= 6; ++start) {
      SCOPED_TRACE(std::string(c.what) + ", from " + std::to_string(start));
      Field* f = FldCreate(0, c.col, c.width, c.text, c.flags);
      {
        const GuardedText guard(f);
        for (const char k : std::string("xyz")) host.Key(Word(static_cast<uint16_t>(k)));
        host.Key(kEsc);
        do {
          FldEdit(f, start);
          ASSERT_TRUE(guard.Intact());
          ASSERT_LE(f->length, static_cast<int16_t>(f->capacity));
          ASSERT_EQ(f->length, static_cast<int16_t>(StrLen(f->text)));
        } while (KbHit() != 0);
      }
      FldDestroy(f);
      VidClear();
    }
  }
}

TEST_F(FldTest, EditDrawsInTheEditSlotAndLeavesTheCursorAfterTheText) {
  Field* f = FldCreate(2, 4, 6, "abc", 0);
  SetInsertLock(true);
  Keys({Word('x'), kDel, kEnter});
  EXPECT_EQ(FldEdit(f, 1), FldEnter);
  EXPECT_EQ(Shown(2, 4, 7), "axc    ");  // Del erased the old last cell
  EXPECT_EQ(AttrAt(2, 4), kEditAttr);
  EXPECT_EQ(AttrAt(2, 9), kEditAttr);
  int16_t row = 0, col = 0;
  VidGetCursor(&row, &col);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 4 + 2);
  EXPECT_EQ(FldPos(f), 2);
  EXPECT_EQ(AttrCurrent(), 0);
  // A negative start keeps the cursor where the last edit left it.
  Keys({Word('y'), kEnter});
  FldEdit(f, -1);
  EXPECT_STREQ(FldText(f), "axyc");
}

TEST_F(FldTest, SecretFieldTypesBlindAndStartsAfresh) {
  FldSetFill('#');
  Field* f = FldCreate(0, 0, 5, "old", FldNoEcho);
  Keys({Word('p'), Word('w'), kEnter});
  EXPECT_EQ(FldEdit(f, 0), FldEnter);
  EXPECT_STREQ(FldText(f), "pw");
  EXPECT_EQ(Shown(0, 0, 5), "#####");
}

TEST_F(FldTest, VariableFieldKeepsItsVisibleWidthAfterAnEdit) {
  Field* f = FldCreate(0, 2, -1, "ab", 0);
  SetInsertLock(true);
  Keys({kRight, Word('c'), kEnter});
  FldEdit(f, 2);  // the start stops on the last character
  EXPECT_EQ(FldWidth(f), 3);
  EXPECT_EQ(Shown(0, 2, 4), "abc ");
}

TEST_F(FldTest, ClearAndRestoreKeys) {
  FldSetKeys(2, 1);  // Ctrl-B clears, Ctrl-A restores
  Field* f = FldCreate(0, 0, 6, "init", 0);
  Keys({kCtrlB, Word('n'), kEnter});
  FldEdit(f, 3);
  EXPECT_STREQ(FldText(f), "n");
  EXPECT_NE(FldModified(f), 0);
  Keys({kCtrlA, kEnter});
  FldEdit(f, 0);
  EXPECT_STREQ(FldText(f), "init");
  EXPECT_EQ(FldModified(f), 0);
  EXPECT_EQ(Shown(0, 0, 6), "init  ");
  // Without an initial text, restoring empties the field and leaves it unmodified.
  Field* g = FldCreate(1, 0, 6, nullptr, 0);
  Keys({Word('z'), kCtrlA, kEnter});
  FldEdit(g, 0);
  EXPECT_STREQ(FldText(g), "");
  EXPECT_EQ(FldModified(g), 0);
}

std::vector<KeyCode> hook_saw;
Field* current_in_hook = nullptr;
int16_t Hook(KeyCode* key) {
  hook_saw.push_back(*key);
  current_in_hook = FldCurrent();
  switch (*key) {
    case 'c':
      return FldHookClear;
    case 'r':
      return FldHookRestore;
    case 'd':
      return 0;  // dropped
    case 'u':
      *key = 'U';
      return 1;
    case 'k':
      return -40;
    default:
      return 1;
  }
}

TEST_F(FldTest, KeyHookSeesInsFirstThenEveryKeyAndItsAnswersRule) {
  hook_saw.clear();
  EXPECT_EQ(FldSetKeyHook(Hook), nullptr);
  Field* f = FldCreate(0, 0, 6, "ab", 0);
  Keys({Word('u'), Word('d'), Word('c'), Word('x'), Word('r'), Word('u'), Word('k')});
  EXPECT_EQ(FldEdit(f, 0), -40);
  EXPECT_EQ(hook_saw.front(), KeyIns);
  EXPECT_EQ(hook_saw.size(), 8u);
  EXPECT_STREQ(FldText(f), "Ub");  // U; d dropped; cleared; x; restored; U over 'a'
  EXPECT_EQ(FldLastKey(f), 'k');
  EXPECT_EQ(current_in_hook, f);
  EXPECT_EQ(FldCurrent(), nullptr);
  EXPECT_EQ(FldSetKeyHook(nullptr), Hook);
}

int checks = 0;
int16_t NoLetters(const char* text, void*) {
  ++checks;
  for (; *text != 0; ++text) {
    if (*text >= 'a' && *text <= 'z') return 0;
  }
  return 1;
}

TEST_F(FldTest, RefusingCheckHoldsTheUserUntilEscRestores) {
  Field* f = FldCreate(0, 0, 5, "12", 0);
  FldSetHooks(f, nullptr, NoLetters);
  checks = 0;
  SetInsertLock(false);
  Keys({Word('a'), kEnter, kF1, Word('7'), kEsc});
  const int beeps = Beeps();
  EXPECT_EQ(FldEdit(f, 0), FldEsc);
  EXPECT_EQ(Beeps() - beeps, 2);  // after Enter and after F1
  EXPECT_STREQ(FldText(f), "12");
  EXPECT_EQ(Shown(0, 0, 5), "12   ");
  EXPECT_EQ(FldModified(f), 0);
  EXPECT_EQ(checks, 5);  // Enter, F1, Esc, the reset's and once more after it
  Keys({Word('3'), kEnter});
  EXPECT_EQ(FldEdit(f, 2), FldEnter);  // accepted at once
  EXPECT_STREQ(FldText(f), "123");
}

// What the PC keyboard does with the Insert lock on Ins, done here until the machine does it
// itself: the lock is set to the state expected after each Ins, so it comes out the same
// whether or not the machine has toggled it already.
std::vector<bool> lock_after_ins;
size_t ins_seen = 0;
KeyCode InsertLockFollowsIns(KeyCode k) {
  if (k == KeyIns && ins_seen < lock_after_ins.size()) {
    SetInsertLock(lock_after_ins[ins_seen++]);
  }
  return k;
}

// A date-like field of five digits edited three times as a form would: insert and
// overwrite through the Insert lock, the clear and restore keys, push-out, a refusing check
// and auto-exit.
TEST_F(FldTest, ScenarioOfAFieldEditDrivenByKeyWords) {
  FldSetKeys(2, 1);
  KbSetFilter(InsertLockFollowsIns);
  lock_after_ins = {false, true};
  Field* f = FldCreate(1, 5, 5, "12345", FldAutoExit);
  FldSetHooks(f, FldCharInt, nullptr);
  SetInsertLock(true);
  FldShow(f);
  EXPECT_EQ(Shown(1, 5, 5), "12345");

  // Emptied, typed, an insert, Ins to overwrite, restored, Ins back to insert, and a digit
  // inserted into the full field pushes the last one out.
  Keys({kCtrlB, Word('4'), Word('5'), Word('6'), kLeft, kLeft, Word('9'), kIns, Word('0'), kCtrlA,
        kIns, kRight, Word('7')});
  EXPECT_EQ(FldEdit(f, 0), FldPushedOut);
  EXPECT_STREQ(FldText(f), "17234");
  EXPECT_EQ(FldLastKey(f), '5');
  EXPECT_EQ(FldPos(f), 2);
  EXPECT_EQ(Shown(1, 5, 5), "17234");
  EXPECT_NE(FldModified(f), 0);

  // A check that wants the text to start with 1 refuses a 2 and keeps the user in the field
  // with a beep; Esc brings back the initial text.
  FldSetHooks(f, FldCharInt, [](const char* text, void*) -> int16_t { return text[0] == '1'; });
  Keys({kIns, Word('2'), kEnter, kEsc});
  lock_after_ins = {false};
  ins_seen = 0;
  const int beeps = Beeps();
  EXPECT_EQ(FldEdit(f, 0), FldEsc);
  EXPECT_EQ(Beeps() - beeps, 1);
  EXPECT_STREQ(FldText(f), "12345");
  EXPECT_EQ(Shown(1, 5, 5), "12345");

  // Overwrite from the middle to the last cell: auto-exit.
  Keys({Word('8'), Word('8'), Word('8')});
  EXPECT_EQ(FldEdit(f, 2), FldEnter);
  EXPECT_STREQ(FldText(f), "12888");
  EXPECT_EQ(FldPos(f), 4);
  EXPECT_EQ(Shown(1, 5, 6), "12888 ");
  EXPECT_EQ(KbHit(), 0);
}

}  // namespace
