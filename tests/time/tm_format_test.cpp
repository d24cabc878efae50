// Time formatting: the conversion letters, the name tables, and the engine around them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fmt_fixture.h"
#include "guarded.h"
#include "tm.h"
#include "tm_format.h"

namespace {

using TmFormatTest = FmtTest;

// Runs format strings through TmFormatN and TmFormat and compares the text with what is wanted. At
// makes the time from local fields, Format writes it into a local buffer and returns a string, and
// ExpectRows does this for a table of rows. The date conversions are plugged into the general
// StrFmtN engine for one call at a time, while the name tables stay as set until restored, so a
// test that replaces them has to restore them.
EpochSeconds At(int16_t year, int16_t month, int16_t day, int16_t hour, int16_t minute,
                int16_t second) {
  return TmMake(year, month, day, hour, minute, second);
}

std::string Format(const char* format, EpochSeconds t) {
  char buf[128];
  // The text becomes a std::string before the buffer goes away. It is cut at 127 characters, so
  // longer results need a buffer of their own.
  return TmFormatN(buf, sizeof buf, format, t);
}

struct Row {
  const char* format;
  EpochSeconds t;
  const char* want;
};

void ExpectRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    EXPECT_EQ(Format(row.format, row.t), row.want) << row.format << " of " << row.t;
  }
}

TEST_F(TmFormatTest, EdgeCases) {
  // %t is the hour of 24 and %h the hour of 12, where midnight is 0 but noon is 12. The words
  // Midnight and Noon hold for the whole minute, seconds ignored: 12:00:45 is Noon, 12:01:00 is
  // PM. An unknown letter such as %q is left in the text.
  const EpochSeconds nine = At(1990, 3, 5, 9, 5, 3);
  ExpectRows({
      {"%02t:%02i:%02s", nine, "09:05:03"},
      {"%t:%i", nine, "9:5"},
      {"%m % 2d, %c", At(1990, 3, 5, 0, 0, 0), "March  5, 1990"},
      {"%m % 2d, %c", At(1990, 3, 15, 0, 0, 0), "March 15, 1990"},
      {"%h %p", At(1990, 1, 1, 0, 0, 0), "0 Midnight"},
      {"%h %p", At(1990, 1, 1, 0, 30, 0), "0 AM"},
      {"%h %p", At(1990, 1, 1, 12, 0, 45), "12 Noon"},
      {"%h %p", At(1990, 1, 1, 12, 1, 0), "12 PM"},
      {"%h %p", At(1990, 1, 1, 13, 0, 0), "1 PM"},
      {"%y", At(1990, 6, 1, 0, 0, 0), "90"},
      {"%y|%02y", At(2005, 6, 1, 0, 0, 0), "5|05"},
      {"%z|%q", nine, "EST|%q"},
      {"%M|%m", nine, "March|March"},
      {"%w", At(1985, 3, 1, 22, 0, 0), "Friday"},
      {"no conversion at all", nine, "no conversion at all"},
  });
}

TEST_F(TmFormatTest, EveryLetterInEitherCase) {
  const EpochSeconds t = At(2037, 12, 31, 23, 59, 58);
  ExpectRows({
      {"%c %d %h %i %m %o %p %s %t %w %y %z", t,
       "2037 31 11 59 December 12 PM 58 23 Thursday 37 EST"},
      {"%C %D %H %I %M %O %P %S %T %W %Y %Z", t,
       "2037 31 11 59 December 12 PM 58 23 Thursday 37 EST"},
      {"%c-%o-%d %h %p", At(1902, 1, 1, 11, 59, 59), "1902-1-1 11 AM"},
      {"%y %y", At(2000, 1, 1, 0, 0, 0), "0 0"},
      {"%y", At(1999, 12, 31, 0, 0, 0), "99"},
  });
}

TEST_F(TmFormatTest, TheEngineAppliesWidthJustificationAndBound) {
  const EpochSeconds t = At(1990, 3, 5, 9, 5, 3);
  // A width also cuts: March in three columns is Mar. Centring Monday in nine leaves one space
  // before it and two after. Zero fill with left justification goes on the right, so minute 5
  // becomes 500.
  ExpectRows({
      {"[%-8m][%|9w][%3m][%5z]", t, "[March   ][ Monday  ][Mar][  EST]"},
      {"[%+.1t][%-03i]", t, "[9][500]"},
      {"%q%%%L%", t, "%q%%%L%"},  // no conversion here is the engine's own
      {"%p %05d", t, "AM 00005"},
  });
  // Cut to the bound, on a buffer of exactly the size given.
  const struct {
    // Counts the terminating zero, so 6 leaves room for five characters. With 8, "09:05:" takes
    // six of the seven places and the last one gets the 3 of the seconds, not their leading zero.
    uint16_t size;
    const char* format;
    const char* want;
  } bounded[] = {
      {6, "%w %m", "Monda"},
      {4, "%-8m", "Mar"},
      {5, "%|9w", "Mond"},
      {9, "%02t:%02i:%02s", "09:05:03"},
      {8, "%02t:%02i:%02s", "09:05:3"},
      {2, "%p", "A"},
  };
  for (const auto& b : bounded) {
    EXPECT_EQ(InBounds(b.format, b.size, "",
                       [&](char* buf, uint16_t n) { TmFormatN(buf, n, b.format, t); }),
              b.want);
  }
}

// TmFormat takes the engine's own bound, far past what TmFormatN here is given, and
// returns its buffer.
TEST_F(TmFormatTest, UnboundedFormatWritesTheWholeText) {
  const EpochSeconds t = At(1990, 3, 5, 9, 5, 3);
  std::string format, want;
  // Each round adds 35 characters, 700 in all: more than Format's buffer holds, and within the
  // 1024 below.
  for (int i = 0; i < 20; ++i) {
    format += "%w %m %02d, %c %02t:%02i:%02s %z|";
    want += "Monday March 05, 1990 09:05:03 EST|";
  }
  char buf[1024];
  // Compares the two addresses; the text is checked on the next line.
  EXPECT_EQ(TmFormat(buf, format.c_str(), t), buf);
  EXPECT_EQ(std::string(buf), want);
}

TEST_F(TmFormatTest, ItsConversionLastsOneCall) {
  Format("%t", 0);
  char buf[16];
  // With the date conversions gone, %m is plain text again and takes no argument, so %d gets the
  // 7.
  EXPECT_STREQ(StrFmtN(buf, sizeof buf, "%m %d", int16_t{7}), "%m 7");
}

TEST_F(TmFormatTest, NameTablesAreReplacedAndRestored) {
  const EpochSeconds t = At(1990, 3, 5, 0, 0, 0);
  const char* const months[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};
  const char* const days[7] = {"su", "mo", "tu", "we", "th", "fr", "sa"};
  // The first word is used at midnight and the third at noon, as the checks below show.
  const char* const words[4] = {"night", "morning", "midday", "afternoon"};
  const char* const zone[1] = {"GMT+5"};
  TmSetNames(1, months);
  TmSetNames(2, days);
  TmSetNames(3, words);
  TmSetNames(4, zone);
  TmSetNames(5, months);  // no such table
  EXPECT_EQ(Format("%m %w %p %z", t), "mar mo night GMT+5");
  EXPECT_EQ(Format("%p", At(1990, 3, 5, 12, 0, 0)), "midday");
  // Null restores this one table; the months stay replaced.
  TmSetNames(3, nullptr);
  EXPECT_EQ(Format("%m %p", t), "mar Midnight");
  // Table 0 restores all of them, and the pointer passed with it is not used for names.
  TmSetNames(0, words);
  EXPECT_EQ(Format("%m %w %p %z", t), "March Monday Midnight EST");
}

TEST_F(TmFormatTest, ConversionReadsWithoutMovingAndSurvivesForeignArguments) {
  // Arguments TmFormat did not make: month 13 has no name, and a short block reads zeros.
  char buf[64];
  StrFmtSetConv(TmFmtConv);
  // The arguments are laid out as the seconds, then the year, then the month. Each conversion
  // reads its own place in that block, so %o gives 13 both before and after %c.
  StrFmtN(buf, sizeof buf, StrFmtRuntime{"%o[%m]%c %o"}, int32_t{0}, int16_t{1990}, int16_t{13});
  EXPECT_STREQ(buf, "13[]1990 13");
  // Set again because the call above used it up.
  StrFmtSetConv(TmFmtConv);
  StrFmtN(buf, sizeof buf, StrFmtRuntime{"%c %t:%i %w [%m]"});
  // The weekday comes from the seconds, not the date fields: second 0 is 19:00 on Wednesday 31
  // December 1969 local time. Month 0, like 13, gives an empty name.
  EXPECT_STREQ(buf, "0 0:0 Wednesday []");
}

}  // namespace
