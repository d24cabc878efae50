// The format engine: conversions, flags, widths as maximum widths, the bound, the pad
// character and the argument cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fmt_fixture.h"
#include "str.h"
#include "str_fmt.h"

namespace {

using S = int16_t;
using U = uint16_t;

// `got` is formatted while the braced table is built, which C++ evaluates top to bottom, so a
// setting that one row changes is there for the next.
struct Row {
  const char* what;
  std::string got;
  const char* want;
};

// EXPECT_EQ does not stop the loop: a failing row is named by `what` and the rows after it are
// still checked.
void ExpectRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) EXPECT_EQ(row.got, row.want) << row.what;
}

using StrFmtConversions = FmtTest;

// The conversion, not the argument's type, decides how a 16-bit word is read: S{-1} is 65535 under
// %u and FFFF under %x.
TEST_F(StrFmtConversions, EachConversionGivesItsText) {
  ExpectRows({
      {"d", Fmt("%d|%d|%d", S{0}, S{-32768}, S{32767}), "0|-32768|32767"},
      {"u", Fmt("%u|%u", U{65535}, S{-1}), "65535|65535"},
      {"x upper for x and X", Fmt("%x|%X|%x", U{0xBEEF}, U{0xbeef}, S{-1}), "BEEF|BEEF|FFFF"},
      {"o", Fmt("%o|%o", U{8}, U{0177777}), "10|177777"},
      {"c takes the low byte", Fmt("%c%c", 'A', U{0x4142}), "AB"},
      {"s", Fmt("<%s>", "text"), "<text>"},
      {"%", Fmt("100%%"), "100%"},
      {"unknown", Fmt("%q|%Q|%y"), "%q|%Q|%y"},
      {"no format", Fmt("plain text"), "plain text"},
      {"empty", Fmt(""), ""},
  });
}

// The size counts the terminating zero: size 6 leaves five characters, so after "abc" only the
// "12" of 12345 fits. Centring puts an odd blank on the right: "ab" in width 5 has one before and
// two after.
TEST_F(StrFmtConversions, EdgeCases) {
  ExpectRows({
      {"size 1", Fmt(1, "abc%d", S{1}), ""},
      {"number cut to the room", Fmt(6, "abc%d", S{12345}), "abc12"},
      {"width on %", Fmt("%5%"), "    %"},
      {"unknown", Fmt("%q"), "%q"},
      {"centre even", Fmt("%|6s", "ab"), "  ab  "},
      {"centre odd", Fmt("%|5s", "ab"), " ab  "},
      {"precision cuts s", Fmt("%.3s", "abcdef"), "abc"},
      {"and left", Fmt("%-6.3s", "abcdef"), "abc   "},
      {"l is 32-bit", Fmt("%ld|%LD|%lx", int32_t{-70000}, int32_t{70000}, int32_t{65536}),
       "-70000|70000|10000"},
      {"blank sign", Fmt("% d|% d|%+u", S{5}, S{-5}, U{7}), " 5|-5|+7"},
      {"format ends in %", Fmt("abc%"), "abc%"},
  });
}

// The sign is part of the text being padded: -42 in width 5 gets its two zeros before the minus.
// Centred, +42 in width 6 shares three zeros as one before and two after.
TEST_F(StrFmtConversions, PadGoesOutsideTheSign) {
  ExpectRows({
      {"zero before minus", Fmt("%05d", S{-42}), "00-42"},
      {"zero before plus", Fmt("%+05d", S{42}), "00+42"},
      {"left zero pads right", Fmt("%-05d", S{42}), "42000"},
      {"centre", Fmt("%|+06d", S{42}), "0+4200"},
      {"unsigned gets a sign too", Fmt("%+x|% o", U{255}, U{8}), "+FF| 10"},
      {"zero flag on strings", Fmt("%05s|%-04c", "ab", 'x'), "000ab|x000"},
  });
}

// In [%+-5d] the sign is accepted and lost, '-' is taken as the conversion, and "5d]" follows as
// text. In %005d the first 0 is the flag and 05 the width; in %00d the width is 0, which counts as
// none, so 42 is not cut.
TEST_F(StrFmtConversions, FlagsAreReadInTheirOrderOnly) {
  // Justification, then sign, then '0'. A flag out of its place is taken as the
  // conversion character, which no conversion knows: '%' and it are written and the rest
  // of the specification is plain text.
  ExpectRows({
      {"all three in order", Fmt("[%-+05d]", S{42}), "[+4200]"},
      {"sign before justification", Fmt("[%+-5d]", S{42}), "[%-5d]"},
      {"zero before justification", Fmt("[%0-5d]", S{42}), "[%-5d]"},
      {"two signs", Fmt("[% +d]", S{42}), "[%+d]"},
      {"two justifications", Fmt("[%-|5d]", S{42}), "[%|5d]"},
      {"zero then width digits", Fmt("[%005d]", S{42}), "[00042]"},
      {"zero as the whole width", Fmt("[%00d]", S{42}), "[42]"},
      {"no star", Fmt("[%*d]", S{42}), "[%*d]"},
  });
}

// The room left limits the width before any padding: with size 5, two characters remain after
// "ab", so %5d acts as width 2 and gives "12", not two blanks. 99999 modulo 65536 is 34463, still
// beyond the room, so size 8 gives seven columns.
TEST_F(StrFmtConversions, WidthIsAlsoTheMostCharacters) {
  ExpectRows({
      {"digits lost on the right", Fmt("%3d|%1x|%3lu", S{12345}, U{0xABC}, uint32_t{4000000000}),
       "123|A|400"},
      {"sign counts", Fmt("%+3d|%3d|%2d", S{123}, S{-1234}, S{-5}), "+12|-12|-5"},
      {"strings cut", Fmt("%3s|%-4s|%|3s", "abcdef", "abcdef", "abcdef"), "abc|abcd|abc"},
      {"precision beyond width", Fmt("%2.5s", "abcdef"), "ab"},
      {"shorter text padded", Fmt("%6d|%-6u|%4c", S{-42}, U{42}, 'z'), "   -42|42    |   z"},
      {"precision ignored for integers", Fmt("%.1d|%.9x", S{1234}, U{255}), "1234|FF"},
      {"negative precision", Fmt("%.-1s|%.-5s", "abc", "abc"), "abc|abc"},
      {"width limited by the room", Fmt(5, "ab%5d", S{123}), "ab12"},
      {"huge width wraps as a 16-bit scan", Fmt(8, "%99999d", S{1}), "      1"},
  });
}

// A field is laid out for the room left, not laid out whole and then cut: %|7c with size 6 centres
// x in five columns, where seven would have put three blanks in front.
TEST_F(StrFmtConversions, TheBoundCutsLiteralsAndFields) {
  ExpectRows({
      {"size 0 writes nothing", Fmt(uint16_t{0}, "abc"), ""},
      {"literal cut", Fmt(4, "abcdef%d", S{5}), "abc"},
      {"literal after field cut", Fmt(5, "%d-xyz", S{12}), "12-x"},
      {"field fills the rest", Fmt(4, "%s", "abcdef"), "abc"},
      {"padding cut", Fmt(4, "%-8d", S{1}), "1  "},
      {"exactly full", Fmt(4, "a%db", S{1}), "a1b"},
      {"a sign and a field that fill the room", Fmt(6, "%+5d", S{12345}), "+1234"},
      {"a sign and a number that fill the room", Fmt(6, "%+d", S{12345}), "+1234"},
      {"a sign with no room for the number", Fmt(2, "%+d", S{5}), "+"},
      {"a 32-bit field padded past the room", Fmt(6, "%-9ld", int32_t{-70000}), "-7000"},
      {"centred in what room is left", Fmt(6, "%|7c", 'x'), "  x  "},
  });
  // Sizes beyond the signed 16-bit range count as 32768.
  std::string big(40000, '\x7E');
  // The 40000 bytes cover the 32768 this size counts as, but not the 65535 passed. The fill holds
  // no zero, so the run itself must end the text.
  StrFmtN(big.data(), 65535, "%s%d", "x", S{7});
  EXPECT_STREQ(big.c_str(), "x7");
}

// The text between conversions is copied as it is read, unless the output lies just ahead
// of it in the same buffer: a format inside its own destination reads as it always did.
TEST_F(StrFmtConversions, AFormatInsideItsOwnDestinationReadsAsBefore) {
  struct Case {
    const char* what;
    int dest, format;  // offsets into one buffer holding "ab%dcd-%d|xyz"
    uint16_t size;
    const char* want;  // the buffer from the destination on
  };
  const Case cases[] = {
      {"in place", 0, 0, 20, "ab7cd-85|xyz"},
      {"behind the format", 0, 3, 20, "dcd-7|xyz"},
      {"one ahead", 1, 0, 20, "ab7"},
      {"ahead, the room shorter than the gap", 6, 0, 4, "ab7"},
      {"ahead beyond the room", 9, 0, 3, "ab"},
  };
  for (const Case& c : cases) {
    // Made anew for each case, because a run overwrites the format it reads.
    char buffer[40] = "ab%dcd-%d|xyz";
    StrFmtN(buffer + c.dest, c.size, StrFmtRuntime{buffer + c.format}, S{7}, S{85});
    EXPECT_STREQ(buffer + c.dest, c.want) << c.what;
  }
}

// Flags, width, precision and L vanish when no conversion character follows them; only the '%'
// remains. After p it is the pad character that is lacking, and the check below the table shows
// the pad is still '0'.
TEST_F(StrFmtConversions, AFormatEndingInsideASpecificationWritesThePercent) {
  ExpectRows({
      {"bare", Fmt("a%"), "a%"},
      {"after flags and width", Fmt("a%-05"), "a%"},
      {"after precision", Fmt("a%.3"), "a%"},
      {"after L", Fmt("a%L"), "a%"},
      {"after p, the pad stays", Fmt("a%p"), "a"},
  });
  EXPECT_EQ(Fmt("%03d", S{7}), "007");
}

// The 0 flag fills with the pad character, which p or P sets to the character after it. The second
// call therefore pads with '*' without naming it, while %5d, having no flag, uses blanks.
TEST_F(StrFmtConversions, PadCharacterPersistsAcrossCalls) {
  EXPECT_EQ(Fmt("%P*%05d", S{42}), "***42");
  EXPECT_EQ(Fmt("%05d|%-04d|%5d", S{7}, S{7}, S{7}), "****7|7***|    7");
  EXPECT_EQ(Fmt("%3p#%03d", S{1}), "   ##1") << "p with a width pads with blanks";
  EXPECT_EQ(Fmt("%p0%03d", S{1}), "001");
}

// StrFmtV: a run over a cursor the caller packed, read from where the cursor stands; only
// the caller's room bounds it.
TEST_F(StrFmtConversions, FmtVFormatsFromTheCursorWhereItStands) {
  const auto block = StrArgPack(S{7}, "seven", int32_t{-70000});
  StrFmtArgs args = StrArgCursor(block);
  char out[400];
  EXPECT_STREQ(StrFmtV(out, "%d %s %Ld", args), "7 seven -70000");
  // The run above left `args` at the start of the block, so skipping the 2 bytes of S{7} reaches
  // "seven". The final %d lies past the end and reads 0.
  StrArgSkip(args, 2);
  EXPECT_STREQ(StrFmtV(out, "%s|%Ld|%d", args), "seven|-70000|0");
  const std::string wide(300, 'y');
  EXPECT_EQ(StrFmtV(out, "%s.", StrArgCursor(StrArgPack(wide.c_str()))), wide + ".");
}

// The low word comes first: 0x00050003 read by two %d gives 3, then 5, and 0x5678 followed by
// 0x1234 read by %lx gives 12345678.
TEST_F(StrFmtConversions, LModifierTakesFourBytesForIntegersOnly) {
  ExpectRows({
      {"each base",
       Fmt("%Ld %lu %LX %lo", int32_t{-2147483647 - 1}, uint32_t{4294967295}, uint32_t{0xDEADBEEF},
           uint32_t{8}),
       "-2147483648 4294967295 DEADBEEF 10"},
      {"the next argument follows the 4 bytes", Fmt("%Ld %d", int32_t{70000}, S{5}), "70000 5"},
      {"ignored by s, c and %", Fmt("%Ls %Lc %L% %d", "t", 'c', S{9}), "t c % 9"},
      {"unknown after L", Fmt("%Lq"), "%q"},
      {"a 32-bit value read as two words", Fmt("%d %d", int32_t{0x00050003}), "3 5"},
      {"two words read as one long", Fmt("%lx", U{0x5678}, U{0x1234}), "12345678"},
  });
}

// After a %s has met a number, the cursor no longer stands where "ok" was packed, so the second %s
// finds no string either.
TEST_F(StrFmtConversions, MismatchedArgumentsNeverReadBeyondTheBlock) {
  ExpectRows({
      {"missing integers read zero", Fmt("%d %lx %c|", S{1}), "1 0 |"},
      {"a string where a number was packed", Fmt("%s %s", S{1}, "ok"), "(null) (null)"},
      {"null string", Fmt("%s|%.2s", static_cast<const char*>(nullptr), nullptr), "(null)|(n"},
  });
}

TEST_F(StrFmtConversions, ArgumentsArePackedLikeThe16BitStack) {
  const auto block = StrArgPack(S{-2}, int32_t{0x01020304}, 'A', 1.0, "s");
  // These sizes give the offsets used below: word at 0, long at 2, char widened to a word at 6,
  // double at 8, text at 16. An ASSERT, since the next line reads 16 bytes.
  ASSERT_EQ(block.kBytes, 2 + 4 + 2 + 8 + kStrArgTextBytes);
  const std::vector<uint8_t> head(block.bytes.begin(), block.bytes.begin() + 16);
  const std::vector<uint8_t> want = {0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x41, 0x00,
                                     0,    0,    0,    0,    0,    0,    0xF0, 0x3F};
  EXPECT_EQ(head, want);
  StrFmtArgs args = StrArgCursor(block);
  EXPECT_EQ(StrArgWord(args), 0xFFFE);
  EXPECT_EQ(StrArgLong(args, 2), 0x01020304u);
  EXPECT_EQ(StrArgDouble(args, 8), 1.0);
  EXPECT_STREQ(StrArgText(args, 16), "s");
  EXPECT_EQ(StrArgText(args, 14), nullptr) << "no string was packed there";
  StrArgSkip(args, 16);
  EXPECT_STREQ(StrArgText(args), "s");
  StrArgSkip(args, kStrArgTextBytes);
  EXPECT_EQ(StrArgWord(args), 0) << "beyond the block";
  EXPECT_EQ(StrArgText(args), nullptr);
}

// The reminder obeys the field like a number: width 8 keeps "See StrF", and in width 5 the plus
// leaves four characters. The double's 8 bytes are still consumed, or %d would not print 77.
TEST_F(StrFmtConversions, FloatsWithoutAFunctionPrintTheReminder) {
  ExpectRows({
      {"cut and the double passed over", Fmt("%8f%d", 3.5, S{77}), "See StrF77"},
      {"whole", Fmt("%e|%G", 1.0, 2.0), "See StrFmtFlts()|See StrFmtFlts()"},
      {"numeric, so signed", Fmt("%+5g", 1.0), "+See "},
  });
}

// Records what the engine hands a floating-point function.
struct FltCall {
  char conv;
  int16_t precision;
  double value;
};
std::vector<FltCall> flt_calls;

// `args` is const, so the engine has to step over the double itself. The fixed text keeps the
// check of the output apart from that of the value handed over.
void RecordingFlt(char* buf, const StrFmtArgs& args, char conv, int16_t precision) {
  flt_calls.push_back({conv, precision, StrArgDouble(args)});
  StrCpyN(buf, "-1.5", kStrFmtFltBuf);
}

// Precision is 6 when absent or negative, and no more than a given width: %5.9g hands over 5 and
// %+3e hands over 3. The returned text brings its own minus, so no plus is added, and width 3 cuts
// it to "-1.".
TEST_F(StrFmtConversions, FloatFunctionGetsConversionPrecisionAndTheDouble) {
  flt_calls.clear();
  EXPECT_EQ(StrFmtSetFlt(RecordingFlt), RecordingFlt);
  EXPECT_EQ(Fmt("%f|%.3E|%5.9g|%.-2f|%+3e|%d", 1.0, 2.0, 3.0, 4.0, 5.0, S{6}),
            "-1.5|-1.5| -1.5|-1.5|-1.|6");
  ASSERT_EQ(flt_calls.size(), 5u);
  const FltCall want[] = {
      {'f', 6, 1.0}, {'E', 3, 2.0}, {'g', 5, 3.0}, {'f', 6, 4.0}, {'e', 3, 5.0}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(flt_calls[i].conv, want[i].conv) << i;
    EXPECT_EQ(flt_calls[i].precision, want[i].precision) << i;
    EXPECT_EQ(flt_calls[i].value, want[i].value) << i;
  }
  StrFmtSetFlt(nullptr);
  EXPECT_EQ(Fmt("%3f", 1.0), "See");
}

// A conversion function that writes the conversion character three times and uses no
// argument.
void TripleConv(char* out, uint16_t size, char conv, const char*&, StrFmtArgs&, int16_t, char) {
  const char text[4] = {conv, conv, conv, 0};
  StrCpyN(out, text, size);
}

// The function replaces known conversions as well as the unknown q, but the engine still fits the
// result to the field: %5q gets two blanks and %-2s loses one s.
TEST_F(StrFmtConversions, AConversionFunctionLastsOneRun) {
  EXPECT_EQ(StrFmtSetConv(TripleConv), TripleConv);
  EXPECT_EQ(Fmt("%d|%5q|%-2s", S{1}), "ddd|  qqq|ss");
  EXPECT_EQ(Fmt("%d", S{1}), "1");
}

// A conversion function that itself formats; the engine forbids it, but an outer run
// must still end in its own buffer.
void NestingConv(char* out, uint16_t size, char, const char*&, StrFmtArgs& args, int16_t, char) {
  char inner[16];
  StrFmtN(inner, sizeof inner, "<%d>", static_cast<int16_t>(StrArgWord(args)));
  // StrArgWord only reads; without this step each %d would see the first argument again.
  StrArgSkip(args, 2);
  StrCpyN(out, inner, size);
}

// The whole text would take 12 characters and size 12 leaves room for 11, so the last '>' is
// dropped. The inner runs use the built-in %d, not NestingConv again.
TEST_F(StrFmtConversions, ARunStartedInsideAConversionLeavesTheOuterRunIntact) {
  StrFmtSetConv(NestingConv);
  EXPECT_EQ(Fmt(12, "a%db%dc%d", S{1}, S{2}, S{3}), "a<1>b<2>c<3");
}

TEST_F(StrFmtConversions, StepsDoNothingOutsideARun) {
  char canary[4] = "abc";
  const char* format = "d";
  StrFmtArgs args;
  // With no run in progress, `format` must still point at the d afterwards.
  StrFmtSpec(format, args);
  StrFmtEmit(' ', 1, 3);
  EXPECT_STREQ(format, "d");
  EXPECT_STREQ(canary, "abc");
}

}  // namespace
