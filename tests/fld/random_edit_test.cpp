// Randomised edits of fields of every shape: whatever the keys, the text stays within its
// buffer, not a byte past it, the length matches it, and nothing is drawn outside the field's
// cells.
#include <random>
#include <vector>

#include "fld_fixture.h"
#include "pc_keys.h"
#include "str.h"
#include "vid.h"

namespace {

TEST_F(FldTest, RandomEditsKeepTheTextAndTheScreenInBounds) {
  // The fixed seed makes every run draw the same cases, so the round number in a failure's trace
  // names a repeatable one; adding or moving a draw changes all the rounds after it.
  std::mt19937 rng(20261222);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Right is listed twice, so it comes up in 2 draws of 13. Enter and F1 can end an edit with keys
  // still waiting.
  const std::vector<uint16_t> pool = {pc::keys::AsciiKeyWord('a'),
                                      pc::keys::AsciiKeyWord('7'),
                                      pc::keys::AsciiKeyWord(' '),
                                      kw::kBackspace,
                                      kw::kDel,
                                      kw::kLeft,
                                      kw::kRight,
                                      kw::kRight,
                                      kw::kIns,
                                      kw::kCtrlA,
                                      kw::kCtrlB,
                                      kw::kEnter,
                                      kw::kF1};
  const char* const texts[] = {nullptr, "",           "a",
                               "ab c",  "0123456789", "abcdefghijklmnopqrstuvwxyz"};
  const uint16_t flag_bits[] = {FldAutoExit, FldNoEcho, FldStartExit, FldFirstKey};
  FldSetKeys(2, 1);
  const std::string blank(80, ' ');
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    uint16_t flags = 0;
    for (const uint16_t bit : flag_bits)
      flags = static_cast<uint16_t>(flags | (pick(3) == 0 ? bit : 0));
    const auto col = static_cast<int16_t>(pick(kWinWidth));
    // One field in eight is of variable width; the others are 0 to 25 wide, so a field at column
    // 15 with width 10 runs over the window's 20 columns.
    const auto width = static_cast<int16_t>(pick(8) == 0 ? -1 : pick(26));
    Field* f = FldCreate(1, col, width, texts[pick(6)], flags);
    if (pick(3) == 0) FldSetHooks(f, FldCharDigits, nullptr);
    SetInsertLock(pick(2) == 0);
    const int keys = pick(13);
    for (int i = 0; i < keys; ++i)
      host.Key(pool[static_cast<size_t>(pick(static_cast<int>(pool.size())))]);
    // Without it the keys could run out in mid-edit, and the idle hook would end the whole test
    // program.
    host.Key(kw::kEsc);  // always ends an edit
    {
      // The inner scope gives the field its own buffer back before FldDestroy.
      const GuardedText guard(f);
      do {
        // Starts run from -1, which keeps the last cursor, to 30, beyond many of the fields.
        FldEdit(f, static_cast<int16_t>(pick(32) - 1));
        ASSERT_TRUE(guard.Intact());
        ASSERT_LE(f->length, f->capacity);
        ASSERT_EQ(f->length, static_cast<int16_t>(StrLen(f->text)));
        ASSERT_GE(f->cursor, 0);
        ASSERT_LE(f->cursor, f->capacity);
      } while (KbHit() != 0);
    }
    // The field lies in the window's middle row, so the rows above and below must stay blank.
    ASSERT_EQ(host.Row(kWinRow), blank);
    ASSERT_EQ(host.Row(kWinRow + 2), blank);
    // The window covers screen columns 10 to 29: first the part from 30 on, then 0 to 9.
    ASSERT_EQ(host.Row(kWinRow + 1).substr(kWinCol + kWinWidth), blank.substr(kWinCol + kWinWidth));
    ASSERT_EQ(host.Row(kWinRow + 1).substr(0, kWinCol), blank.substr(0, kWinCol));
    FldDestroy(f);
    VidClear();
  }
}

}  // namespace
