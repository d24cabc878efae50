/*
 * Feeds terminal input bytes to KeyDecoder and compares the BIOS key words that come out. Most
 * tests are tables run through Check, which gives each row a decoder of its own and ends it with a
 * flush, so that a sequence left open is settled too. The tests on held input and on position
 * reports drive a decoder by hand, because there the state between calls is what matters.
 */
#include "key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_keys.h"

namespace {

using pc::KeyDecoder;
namespace keys = pc::keys;
using Words = std::vector<uint16_t>;

// Each element of `reads` is one Feed, as if one read from the terminal had returned it, so a row
// can split a sequence at a chosen byte. The closing Flush says that no more input comes: only
// then can a last Esc be told from the start of a sequence.
Words DecodeAll(KeyDecoder& decoder, std::initializer_list<std::string_view> reads) {
  Words got;
  for (const std::string_view bytes : reads) decoder.Feed(bytes, got);
  decoder.Flush(got);
  return got;
}

struct Case {
  const char* name;
  // The views point at string literals, which outlive the table. A row with a NUL byte has to give
  // its length, or the view would end before it.
  std::initializer_list<std::string_view> reads;
  Words want;
};

// `terminfo` pairs a byte string with the key word it stands for and applies to each row of the
// table; by default there are none.
void Check(std::initializer_list<Case> cases,
           const std::vector<std::pair<std::string, uint16_t>>& terminfo = {}) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new decoder for each row, so that bytes held back by one case cannot change the next.
    KeyDecoder decoder(terminfo);
    EXPECT_EQ(DecodeAll(decoder, c.reads), c.want);
  }
}

// Characters and control bytes, the same on every terminal.
TEST(KeyDecoder, CharactersAndControlBytes) {
  // A word has the scan code in the high byte and the character in the low one: 'a' is 1E61h, scan
  // code 1Eh and character 61h.
  Check({
      {"letters, digits, punctuation",
       {"aZ1!-= ~"},
       {0x1E61, 0x2C5A, 0x0231, 0x0221, 0x0C2D, 0x0D3D, 0x3920, 0x297E}},
      {"Enter as CR and as LF, Tab, Backspace as DEL and as BS",
       {"\r\n\t\x7F\x08"},
       {keys::kEnter, keys::kEnter, keys::kTab, keys::kBackspace, keys::kBackspace}},
      {"Ctrl with letters; Ctrl-S and Ctrl-Q reach the program",
       {"\x01\x1A\x13\x11"},
       {0x1E01, 0x2C1A, 0x1F13, 0x1011}},
      {"Ctrl-2 is the empty key, Ctrl-6 and Ctrl--",
       {std::string_view("\0\x1E\x1F", 3)},
       {keys::kEmpty, 0x071E, 0x0C1F}},
      {"bytes no PC key gives", {"\xC3\xA9"}, {}},
  });
}

// What xterm sends (and tmux, whose terminfo entries follow it), unmodified and with its
// modifier parameter.
TEST(KeyDecoder, XtermSequences) {
  // The modifier parameter is 1 plus a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. In "15;7~" the 7
  // is 1 + 2 + 4, Alt and Ctrl with F5, and Alt wins: 6C00h. In "15;6~" the 6 is 1 + 1 + 4, Shift
  // and Ctrl, and Ctrl wins: 6200h.
  Check({
      {"cursor keys, normal and application mode",
       {"\x1B[A\x1BOB\x1B[C\x1BOD\x1B[H\x1BOF"},
       {keys::kUp, keys::kDown, keys::kRight, keys::kLeft, keys::kHome, keys::kEnd}},
      {"editing keys",
       {"\x1B[2~\x1B[3~\x1B[1~\x1B[4~\x1B[5~\x1B[6~"},
       {keys::kIns, keys::kDel, keys::kHome, keys::kEnd, keys::kPgUp, keys::kPgDn}},
      {"F1 to F12",
       {"\x1BOP\x1BOQ\x1BOR\x1BOS\x1B[15~\x1B[17~\x1B[18~\x1B[19~\x1B[20~\x1B[21~\x1B[23~\x1B[24~"},
       {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00, 0x4000, 0x4100, 0x4200, 0x4300, 0x4400, 0x8500,
        0x8600}},
      {"Shift, Ctrl and Alt with F1 (tmux's F13, F25 and F49)",
       {"\x1B[1;2P\x1B[1;5P\x1B[1;3P"},
       {0x5400, 0x5E00, 0x6800}},
      {"Shift, Ctrl and Alt with F10 and F12",
       {"\x1B[21;2~\x1B[21;5~\x1B[21;3~\x1B[24;2~\x1B[24;5~\x1B[24;3~"},
       {0x5D00, 0x6700, 0x7100, 0x8800, 0x8A00, 0x8C00}},
      {"Alt wins over Ctrl, Ctrl over Shift; Meta counts as Alt",
       {"\x1B[15;7~\x1B[15;6~\x1B[15;9~"},
       {0x6C00, 0x6200, 0x6C00}},
      {"Ctrl with the cursor block (tmux's kLFT5, kRIT5, kHOM5, kEND5, kPRV5, kNXT5)",
       {"\x1B[1;5D\x1B[1;5C\x1B[1;5H\x1B[1;5F\x1B[5;5~\x1B[6;5~"},
       {0x7300, 0x7400, 0x7700, 0x7500, 0x8400, 0x7600}},
      {"Ctrl with the arrows up and down, Ins and Del",
       {"\x1B[1;5A\x1B[1;5B\x1B[2;5~\x1B[3;5~"},
       {0x8D00, 0x9100, 0x9200, 0x9300}},
      {"Shift leaves the grey cursor keys alone; Alt has codes of its own",
       {"\x1B[1;2A\x1B[1;3A\x1B[3;3~"},
       {keys::kUp, 0x9800, 0xA300}},
      {"Shift-Tab", {"\x1B[Z"}, {keys::kShiftTab}},
      {"the keypad in application mode: grey '-', '+', '*', '/', Enter",
       {"\x1BOm\x1BOk\x1BOj\x1BOo\x1BOM"},
       {keys::kGreyMinus, keys::kGreyPlus, keys::kGreyStar, 0x352F, keys::kEnter}},
      {"the keypad's digits in application mode", {"\x1BOp\x1BOy\x1BOn"}, {0x5230, 0x4939, 0x532E}},
      {"the older SS3 form with modifiers", {"\x1BO5P\x1BO2Q"}, {0x5E00, 0x5500}},
  });
}

TEST(KeyDecoder, LinuxConsoleAndRxvtSequences) {
  // rxvt puts the modifier in the final byte instead of a parameter: '^' is Ctrl, '@' Ctrl with
  // Shift, and a small letter marks a modified arrow. So "12@" is F2 with both, and as Ctrl wins
  // over Shift it gives 5F00h, Ctrl-F2.
  Check(
      {
          {"F1 to F5",
           {"\x1B[[A\x1B[[B\x1B[[C\x1B[[D\x1B[[E"},
           {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00}},
          {"Shift with F3 to F10 as the VT220's F13 to F20",
           {"\x1B[25~\x1B[26~\x1B[28~\x1B[29~\x1B[31~\x1B[32~\x1B[33~\x1B[34~"},
           {0x5600, 0x5700, 0x5800, 0x5900, 0x5A00, 0x5B00, 0x5C00, 0x5D00}},
          {"Shift-Tab from the terminfo entry, not Alt-Tab", {"\x1B\t"}, {keys::kShiftTab}},
          {"rxvt: Ctrl and Ctrl-Shift with numbered keys, Shift and Ctrl arrows",
           {"\x1B[11^\x1B[5^\x1B[12@\x1B[a\x1BOd"},
           {0x5E00, 0x8400, 0x5F00, keys::kUp, 0x7300}},
      },
      {{"\x1B\t", keys::kShiftTab}});
}

// The unambiguous forms: xterm's modifyOtherKeys (tmux's extended keys) and CSI u.
TEST(KeyDecoder, ModifyOtherKeysAndCsiU) {
  // modifyOtherKeys sends 27, the modifier, then the character code; CSI u sends the code first.
  // Modifiers count as above, with the lock keys in higher bits: 69 is 1 + 4 + 64, Ctrl with Caps
  // Lock on, and still gives Ctrl-A. After the colon, 1 is a press and 3 a release.
  Check({
      {"modifyOtherKeys: Ctrl-A, Alt-x, Ctrl-Alt-x, Shift-a, Ctrl-Enter",
       {"\x1B[27;5;97~\x1B[27;3;120~\x1B[27;7;120~\x1B[27;2;97~\x1B[27;5;13~"},
       {0x1E01, 0x2D00, 0x2D00, 0x1E41, 0x1C0A}},
      {"CSI u: Esc, Ctrl-a, Alt-1, Alt-0, Alt--, Alt-=",
       {"\x1B[27u\x1B[97;5u\x1B[49;3u\x1B[48;3u\x1B[45;3u\x1B[61;3u"},
       {keys::kEsc, 0x1E01, 0x7800, 0x8100, 0x8200, 0x8300}},
      {"CSI u: Ctrl-2, Ctrl-Tab, Alt-Backspace, Shift-Tab",
       {"\x1B[50;5u\x1B[9;5u\x1B[127;3u\x1B[9;2u"},
       {keys::kEmpty, 0x9400, 0x0E00, 0x0F00}},
      {"CSI u: event sub-parameters (a release is no key), the lock bits ignored",
       {"\x1B[97;5:1u\x1B[97;5:3u\x1B[97;69u"},
       {0x1E01, 0x1E01}},
      {"CSI u: the keypad's grey keys and Enter",
       {"\x1B[57411u\x1B[57412u\x1B[57413u\x1B[57414u"},
       {keys::kGreyStar, keys::kGreyMinus, keys::kGreyPlus, keys::kEnter}},
      {"CSI u: a character no PC key gives", {"\x1B[233u\x1B[57358u"}, {}},
      {"the terminal's reports are no keys", {"\x1B[?1u\x1B[>4;2m\x1B[?62;22c"}, {}},
  });
}

TEST(KeyDecoder, EscAloneAndEscBeforeAKey) {
  // The literals are cut before "1" and "0" because a hex escape takes in the hex digits that
  // follow it: "\x1B1" would be one escape, not Esc and a digit.
  Check({
      {"a lone Esc", {"\x1B"}, {keys::kEsc}},
      {"Esc before a letter, a digit, '-', '=': Alt with them",
       {"\x1Bq\x1BM\x1B"
        "1\x1B"
        "0\x1B-\x1B="},
       {0x1000, 0x3200, 0x7800, 0x8100, 0x8200, 0x8300}},
      {"Esc before Ctrl-A, Enter, Backspace", {"\x1B\x01\x1B\r\x1B\x7F"}, {0x1E00, 0x1C00, 0x0E00}},
      {"Esc twice", {"\x1B\x1B"}, {keys::kEsc, keys::kEsc}},
      {"Esc twice, then a sequence", {"\x1B\x1B[A"}, {keys::kEsc, keys::kUp}},
      {"Esc and '[' or 'O' alone: Alt with them", {"\x1B["}, {0x1A00}},
      {"a sequence split over reads", {"\x1B", "[", "1;5", "D"}, {0x7300}},
      {"Esc then a whole sequence in the next read", {"\x1B", "\x1B[A"}, {keys::kEsc, keys::kUp}},
  });
}

TEST(KeyDecoder, UnknownAndMalformedSequencesAreDroppedWhole) {
  // The plain letters around a bad sequence show where it ends: their words must come out with
  // nothing between them, since a leaked parameter or final byte would count as a typed key.
  Check({
      {"unknown finals", {"a\x1B[1;5Yb\x1B[99~c\x1BOzd"}, {0x1E61, 0x3062, 0x2E63, 0x2064}},
      {"intermediates", {"a\x1B[1 qb"}, {0x1E61, 0x3062}},
      {"a modifyOtherKeys sequence without its code", {"\x1B[27;5~x"}, {0x2D78}},
      {"a letter key with a first parameter other than 1", {"\x1B[2;5Ax"}, {0x2D78}},
      {"cut short by a control byte, which counts", {"\x1B[1;5\rx"}, {keys::kEnter, 0x2D78}},
      {"cut short by another sequence", {"\x1B[1;\x1B[B"}, {keys::kDown}},
      {"cut short at the end of the input", {"x\x1B[1;5"}, {0x2D78}},
      {"huge parameters", {"\x1B[99999999999999;99999999999999Ax"}, {0x2D78}},
  });
}

TEST(KeyDecoder, HoldsTheStartOfASequenceUntilMoreComes) {
  KeyDecoder decoder;
  Words got;
  // "x" comes out at once, but Esc and 'O' may be Alt-O or the start of a function key, so they
  // are held.
  decoder.Feed("x\x1BO", got);
  EXPECT_EQ(got, Words{0x2D78});
  EXPECT_TRUE(decoder.Pending());
  // Feed appends, so the word for "x" stays in `got`; the 'P' completes the held bytes to F1.
  decoder.Feed("P", got);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(got, (Words{0x2D78, keys::F(1)}));
}

// "\x1B[1;2R" is ambiguous: the cursor at row 1, column 2, or F3 with modifier 2, which is Shift.
// Only an announced report makes the decoder take it as the former, and one announcement covers
// one report.
TEST(KeyDecoder, APositionReportStillDueIsNoKey) {
  KeyDecoder decoder;
  decoder.ExpectPositionReport();
  // The report goes; the same bytes after it are Shift-F3 again.
  EXPECT_EQ(DecodeAll(decoder, {"a\x1B[1;2R\x1B[1;2R"}), (Words{0x1E61, 0x5600}));
  // The cursor style's answer before it goes too, even when it comes in two parts.
  decoder.ExpectPositionReport();
  EXPECT_EQ(DecodeAll(decoder, {"\x1BP1$r2", " q\x1B\\\x1B[1;2Rb"}), (Words{0x3062}));
}

// Without the entry these bytes are rxvt's Ctrl-F1, 5E00h; the terminal's own description has to
// win over the built-in forms.
TEST(KeyDecoder, TheTerminalsOwnStringsComeFirst) {
  Check({{"its F1", {"\x1B[11^"}, {keys::F(1)}}}, {{"\x1B[11^", keys::F(1)}});
}

}  // namespace
