// String primitives and the edits in place.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "str.h"

namespace {

// A buffer with a guard behind `size` bytes, so a bounded edit that writes past its size
// shows.
struct Guarded {
  // Filled with '#' before the text goes in, so beyond the text and its terminator an untouched
  // byte still reads '#'.
  char bytes[64];
  explicit Guarded(const char* text) {
    std::memset(bytes, '#', sizeof bytes);
    std::strcpy(bytes, text);
  }
  // A zero counts as damage too, so `n` must lie past the terminator of the starting text as well
  // as past the size given to the edit.
  bool IntactFrom(size_t n) const {
    for (size_t i = n; i < sizeof bytes; ++i) {
      if (bytes[i] != '#') return false;
    }
    return true;
  }
};

TEST(EditTest, BoundedEditsCutAndNeverWritePastTheSize) {
  {
    Guarded dst("");
    EXPECT_STREQ(StrCpyN(dst.bytes, "abcdef", 4), "abc");
    EXPECT_TRUE(dst.IntactFrom(4));
  }
  {
    // Six bytes hold five characters and the terminator, so the '-' pushes the final '5' out.
    Guarded s("12345");
    EXPECT_STREQ(StrPrependN(s.bytes, '-', 6), "-1234");
    EXPECT_TRUE(s.IntactFrom(6));
  }
  {
    Guarded s("12");
    EXPECT_STREQ(StrPrependN(s.bytes, '-', 6), "-12");
    // One byte has room for the terminator alone; the text then stays as it was and is not cut to
    // nothing.
    Guarded t("12");
    EXPECT_STREQ(StrPrependN(t.bytes, '-', 1), "12");
  }
  {
    // The copy puts a terminator at index 10 and the next line ends the text at 5. The check
    // therefore starts at 11, although the size is 9.
    Guarded dst("world#####");
    dst.bytes[5] = 0;
    EXPECT_STREQ(StrInsertN(dst.bytes, "hello ", 9), "hello wo");
    EXPECT_TRUE(dst.IntactFrom(11));
  }
  {
    Guarded dst("world");
    // The prefix alone overfills the size: four of its characters and a terminator fit, and
    // nothing of "world" follows. Index 5 still holds the old terminator, so the check starts at
    // 6.
    EXPECT_STREQ(StrInsertN(dst.bytes, "a long prefix", 5), "a lo");
    EXPECT_TRUE(dst.IntactFrom(6));
  }
  {
    Guarded dst("world");
    EXPECT_STREQ(StrInsertN(dst.bytes, "", 9), "world");
    EXPECT_STREQ(StrInsertN(dst.bytes, "x", 1), "world");
  }
}

TEST(EditTest, UnboundedEdits) {
  // Every call edits what the one before it left in `s`, so the order of these lines matters.
  char s[32] = "bc";
  EXPECT_STREQ(StrPrepend(s, 'a'), "abc");
  EXPECT_STREQ(StrInsert(s, "12"), "12abc");
  EXPECT_STREQ(StrInsert(s, ""), "12abc");
  EXPECT_STREQ(StrCat(s, "!"), "12abc!");
  EXPECT_STREQ(StrDelFront(s, 2), "abc!");
  // Asking for more than the four characters left empties the string.
  EXPECT_STREQ(StrDelFront(s, 9), "");
  EXPECT_STREQ(StrCpy(s, "xyz"), "xyz");
  EXPECT_EQ(StrLen(s), 3);
}

TEST(EditTest, JustifyPadsToTheWidth) {
  struct Case {
    const char* text;
    // Justification 0 pads behind the text, 1 in front, 2 on both sides with the odd pad behind:
    // "ab" in 5 has three pads, one before and two after. The unknown value 9 adds none, and text
    // that already fills the width is never cut.
    int16_t width, justification;
    const char* want;
  } cases[] = {
      {"abc", 2, 1, "abc"}, {"ab", 5, 2, "*ab**"}, {"ab", 5, 1, "***ab"}, {"ab", 5, 0, "ab***"},
      {"ab", 5, 9, "ab"},   {"", 3, 2, "***"},     {"abc", 3, 0, "abc"},  {"a", 4, 2, "*a**"},
  };
  for (const Case& c : cases) {
    char s[16];
    std::strcpy(s, c.text);
    EXPECT_STREQ(StrJustify(s, c.width, c.justification, '*'), c.want)
        << c.text << " " << c.width << " " << c.justification;
  }
}

TEST(EditTest, ComparesUnsignedAndSearches) {
  EXPECT_EQ(StrCmp("abc", "abc"), 0);
  EXPECT_EQ(StrCmp("abc", "abd"), -1);
  EXPECT_EQ(StrCmp("abc", "ab"), 1);
  EXPECT_EQ(StrCmp("ab", "abc"), -1);
  EXPECT_EQ(StrCmp("\xE0", "a"), 1);  // 224 > 97: unsigned
  EXPECT_EQ(StrNCmp("abcx", "abcy", 3), 0);
  EXPECT_EQ(StrNCmp("abcx", "abcy", 4), -1);
  EXPECT_EQ(StrNCmp("a", "b", 0), 0);
  EXPECT_EQ(StrIndex('c', "abcabc"), 2);
  EXPECT_EQ(StrIndex('z', "abc"), -1);
  // The terminator is not a match, so the result is -1 and not 3.
  EXPECT_EQ(StrIndex(0, "abc"), -1);
  EXPECT_EQ(StrIndexNot(' ', "  x"), 2);
  EXPECT_EQ(StrIndexNot(' ', "   "), -1);
  EXPECT_EQ(StrIndexNot(' ', ""), -1);
  EXPECT_STREQ(StrSkipBlank(" \t x "), "x ");
  EXPECT_STREQ(StrSkipBlank(" \t"), "");
  // Counts the leading characters above the limit: the tab is 9, not above 13, and stops the run
  // after "ab".
  EXPECT_EQ(StrRunAbove(13, "ab\tc"), 2);
  EXPECT_EQ(StrRunAbove(13, "\xFF\x0E"), 2);
  EXPECT_EQ(StrRunAbove(0, ""), 0);
}

}  // namespace
