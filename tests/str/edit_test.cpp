// String primitives and the edits in place.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "guarded.h"
#include "str.h"

namespace {

// The bounded edits on a buffer of exactly their size: what they leave, and never a byte
// written outside the size, however the text falls against the bound. (The format engines
// run every row of their own tables so.)
TEST(EditTest, BoundedOperationsCutAndNeverWritePastTheSize) {
  struct Row {
    const char* what;
    // Counts the terminator, so a size of 4 leaves three characters of text and a size of 1 only
    // the empty string.
    uint16_t size;
    const char* initial;
    BoundedOp op;
    const char* want;
  };
  // For StrInsertN the inserted text comes first and the old text gets what remains: at size 9,
  // "hello " takes six of the eight characters and "world" keeps two. At size 5 the prefix fills
  // all four, and nothing of "worl" is left.
  const Row rows[] = {
      {"StrCpyN cuts", 4, "", [](char* b, uint16_t n) { StrCpyN(b, "abcdef", n); }, "abc"},
      {"StrCpyN fits", 7, "", [](char* b, uint16_t n) { StrCpyN(b, "abcdef", n); }, "abcdef"},
      {"StrCpyN size 1", 1, "", [](char* b, uint16_t n) { StrCpyN(b, "abc", n); }, ""},
      {"StrPrependN full", 6, "12345", [](char* b, uint16_t n) { StrPrependN(b, '-', n); },
       "-1234"},
      {"StrPrependN with room", 6, "12", [](char* b, uint16_t n) { StrPrependN(b, '-', n); },
       "-12"},
      {"StrPrependN one short", 6, "1234", [](char* b, uint16_t n) { StrPrependN(b, '-', n); },
       "-1234"},
      {"StrPrependN size 1", 1, "", [](char* b, uint16_t n) { StrPrependN(b, '-', n); }, ""},
      {"StrInsertN cuts the tail", 9, "world",
       [](char* b, uint16_t n) { StrInsertN(b, "hello ", n); }, "hello wo"},
      {"StrInsertN cuts the insert", 5, "worl",
       [](char* b, uint16_t n) { StrInsertN(b, "a long prefix", n); }, "a lo"},
      {"StrInsertN exactly full", 9, "wor", [](char* b, uint16_t n) { StrInsertN(b, "hello", n); },
       "hellowor"},
      {"StrInsertN nothing", 9, "world", [](char* b, uint16_t n) { StrInsertN(b, "", n); },
       "world"},
      {"StrInsertN size 1", 1, "", [](char* b, uint16_t n) { StrInsertN(b, "x", n); }, ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(InBounds(row.what, row.size, row.initial, row.op), row.want) << row.what;
  }
}

TEST(EditTest, UnboundedEdits) {
  // Each edit works on what the one before left in s, so the order of the lines matters. These
  // calls take no size, and the array must have room for the longest result.
  char s[32] = "bc";
  EXPECT_STREQ(StrPrepend(s, 'a'), "abc");
  EXPECT_STREQ(StrInsert(s, "12"), "12abc");
  EXPECT_STREQ(StrInsert(s, ""), "12abc");
  EXPECT_STREQ(StrCat(s, "!"), "12abc!");
  EXPECT_STREQ(StrDelFront(s, 2), "abc!");
  // A count beyond the four characters left empties the string.
  EXPECT_STREQ(StrDelFront(s, 9), "");
  EXPECT_STREQ(StrCpy(s, "xyz"), "xyz");
  EXPECT_EQ(StrLen(s), 3);
}

TEST(EditTest, JustifyPadsToTheWidth) {
  struct Case {
    const char* text;
    // Justification 0 pads on the right, 1 on the left, and 2 on both sides with the odd character
    // on the right: "ab" in 5 needs three, one before and two after. The value 9 adds no padding,
    // and a text longer than the width is not cut.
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
  // The result is the sign alone: 'c' against the terminator differs by 99, yet gives 1.
  EXPECT_EQ(StrCmp("abc", "ab"), 1);
  EXPECT_EQ(StrCmp("ab", "abc"), -1);
  EXPECT_EQ(StrCmp("\xE0", "a"), 1);  // 224 > 97: unsigned
  EXPECT_EQ(StrNCmp("abcx", "abcy", 3), 0);
  EXPECT_EQ(StrNCmp("abcx", "abcy", 4), -1);
  EXPECT_EQ(StrNCmp("a", "b", 0), 0);
  EXPECT_EQ(StrIndex('c', "abcabc"), 2);
  EXPECT_EQ(StrIndex('z', "abc"), -1);
  // The terminator does not count as part of the text, unlike in strchr.
  EXPECT_EQ(StrIndex(0, "abc"), -1);
  EXPECT_EQ(StrIndexNot(' ', "  x"), 2);
  EXPECT_EQ(StrIndexNot(' ', "   "), -1);
  EXPECT_EQ(StrIndexNot(' ', ""), -1);
  EXPECT_STREQ(StrSkipBlank(" \t x "), "x ");
  EXPECT_STREQ(StrSkipBlank(" \t"), "");
  EXPECT_EQ(StrRunAbove(13, "ab\tc"), 2);
  // 0xFF must count as 255, since as a signed -1 it would end the run at once; 0x0E is 14, just
  // above the limit.
  EXPECT_EQ(StrRunAbove(13, "\xFF\x0E"), 2);
  EXPECT_EQ(StrRunAbove(0, ""), 0);
}

}  // namespace
