/*
 * Checks the query string that ProbeQuestion builds from a terminal's capabilities, and how
 * ParseProbeAnswer separates the replies from keys typed around them. Both work on plain strings,
 * so no terminal takes part. The question ends with the cursor position request, and the arrival
 * of that report is what makes an answer complete.
 */
#include "term_probe.h"

#include <gtest/gtest.h>

#include "fake_caps.h"

namespace {

using pc::ParseProbeAnswer;
using pc::ProbeAnswer;

TEST(TermProbe, AsksAboutModeTwentyTwentySixAndTheBoxCharactersWidth) {
  pc::TermCaps caps = pc::test::FakeCaps(true);
  EXPECT_EQ(pc::ProbeQuestion(caps), "");  // no u7: nothing can be asked
  caps.ask_position = "\x1B[6n";
  // The box character is drawn from column 1, so the column reported afterwards gives its width: 2
  // for one cell, 3 for two.
  EXPECT_EQ(pc::ProbeQuestion(caps), "\x1B[?2026$p\x1B[1;1H─\x1BP$q q\x1B\\\x1B[6n");
  caps.utf8 = false;  // the line-drawing set is one column wide
  EXPECT_EQ(pc::ProbeQuestion(caps), "\x1B[?2026$p\x1B[1;1H\x1BP$q q\x1B\\\x1B[6n");
  caps.cursor_reset.clear();  // no cursor shapes: the user's is not asked for
  EXPECT_EQ(pc::ProbeQuestion(caps), "\x1B[?2026$p\x1B[1;1H\x1B[6n");
}

TEST(TermProbe, ReadsTheAnswersAndKeepsWhatWasTyped) {
  struct Case {
    const char* name;
    const char* input;
    bool utf8;
    // Filled by position: complete, synchronized, wide_boxes, typed. The cursor style is not
    // compared here.
    ProbeAnswer want;
  };
  // Mode states 1 and 2 count as synchronized, while 0 and 4 do not.
  const Case cases[] = {
      {"mode reset, narrow", "\x1B[?2026;2$y\x1B[1;2R", true, {true, true, false, ""}},
      {"mode set", "\x1B[?2026;1$y\x1B[1;2R", true, {true, true, false, ""}},
      {"mode unknown", "\x1B[?2026;0$y\x1B[1;2R", true, {true, false, false, ""}},
      {"permanently reset", "\x1B[?2026;4$y\x1B[1;2R", true, {true, false, false, ""}},
      {"no answer to the mode", "\x1B[1;2R", true, {true, false, false, ""}},
      {"wide boxes", "\x1B[1;3R", true, {true, false, true, ""}},
      {"two columns mean nothing without UTF-8", "\x1B[1;3R", false, {true, false, false, ""}},
      {"keys before and after",
       "a\x1B[A\x1B[?2026;2$y\x1B[1;2Rq",
       true,
       {true, true, false, "a\x1B[Aq"}},
      {"the report not yet here", "\x1B[?2026;2$y\x1B[1;", true, {false, true, false, "\x1B[1;"}},
      {"nothing", "", true, {false, false, false, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeAnswer got = ParseProbeAnswer(c.input, c.utf8);
    EXPECT_EQ(got.complete, c.want.complete);
    EXPECT_EQ(got.synchronized, c.want.synchronized);
    EXPECT_EQ(got.wide_boxes, c.want.wide_boxes);
    // Replies are cut out and the rest keeps its order; a position report cut short stays in
    // typed.
    EXPECT_EQ(got.typed, c.want.typed);
  }
}

// The user's cursor style comes back from DECRQSS as DCS flag $ r style SP q ST.
TEST(TermProbe, ReadsTheUsersCursorStyle) {
  // Either flag digit will do if a style follows. Refused replies give -1 but are still removed
  // from typed.
  const struct {
    const char* name;
    const char* input;
    int style;
    const char* typed;
  } cases[] = {
      {"a steady bar", "\x1BP1$r6 q\x1B\\\x1B[1;2R", 6, ""},
      {"the other flag", "\x1BP0$r2 q\x1B\\\x1B[1;2R", 2, ""},
      {"not valid", "\x1BP0$r\x1B\\\x1B[1;2R", -1, ""},
      {"not a style", "\x1BP1$r9 q\x1B\\\x1B[1;2R", -1, ""},
      {"another setting", "\x1BP1$r0m\x1B\\\x1B[1;2R", -1, ""},
      {"not asked", "\x1B[1;2R", -1, ""},
      {"an Alt-Shift-P typed before it", "\x1BPx\x1B[1;2R", -1, "\x1BPx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeAnswer got = ParseProbeAnswer(c.input, true);
    EXPECT_TRUE(got.complete);
    EXPECT_EQ(got.cursor_style, c.style);
    EXPECT_EQ(got.typed, c.typed);
  }
}

}  // namespace
