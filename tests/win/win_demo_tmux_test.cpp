// The window demonstration program in a real terminal emulator: a tmux pane of 80 x 25
// under an interactive shell, the composed screen read back with capture-pane.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tmux_pane.h"

namespace {

class Demo : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::Available()) GTEST_SKIP() << "tmux or dash is not installed";
    pane = std::make_unique<TmuxPane>(80, 25);
    ASSERT_TRUE(pane->WaitForPrompt()) << pane->last();
    // The quotes keep the typed command from matching what it prints. The terminal's own
    // sixteen colours, so that a PC colour is one colour number.
    pane->Type(std::string("env LC_ALL=C.UTF-8 ORRERIX_COLORS=terminal ") + ORX_WIN_DEMO +
               "; echo \"st\"\"atus=$?\"\n");
    ASSERT_TRUE(pane->WaitForText("demo ready")) << pane->last();
  }

  std::string Text(const PaneScreen& s, int row, int col, int n) {
    std::string t;
    for (int i = 0; i < n; ++i)
      t += s[static_cast<size_t>(row)][static_cast<size_t>(col + i)].glyph;
    return t;
  }

  // Waits for the shell's report of the exit status; the history holds what was printed.
  int Status() {
    const int status = pane->WaitForStatus();
    EXPECT_NE(status, -1) << pane->last();
    return status;
  }

  std::unique_ptr<TmuxPane> pane;
};

TEST_F(Demo, ThreeWindowsOverlapInStackOrderWithTheMoveAndTheBiosText) {
  const PaneScreen s = ParseCapture(pane->Capture(true), 80);
  ASSERT_GE(s.size(), 25u);
  EXPECT_EQ(Text(s, 0, 0, 11), "WINDOW DEMO");
  // Alpha: frame from row 2, column 2, centred title; the BIOS text in its rows 1 and 2.
  EXPECT_EQ(Text(s, 2, 2, 2), "┌─");
  EXPECT_EQ(Text(s, 2, 14, 5), "Alpha");
  EXPECT_EQ(Text(s, 3, 3, 14), " Alpha window ");
  EXPECT_EQ(Text(s, 4, 3, 14), " BIOS says hi ");
  EXPECT_EQ(Text(s, 5, 3, 12), " second line");
  EXPECT_EQ(s[3][3].bg, 4) << "Alpha's slot: white on blue";
  // Beta lies over Alpha: its corner and title cut into Alpha's text.
  EXPECT_EQ(Text(s, 5, 19, 7), "┌Beta──");
  EXPECT_EQ(Text(s, 6, 19, 3), "│ B");
  EXPECT_EQ(Text(s, 9, 20, 13),
            " "
            "line 4 of Be");
  EXPECT_TRUE(s[9][21].reverse || s[9][21].bg == 7) << "caret sequences in the text";
  // Gamma was moved: its old top-left corner shows Beta now, its new frame is on top.
  EXPECT_EQ(Text(s, 8, 39, 1), " ");
  EXPECT_EQ(Text(s, 12, 45, 1), "┌");
  EXPECT_EQ(Text(s, 12, 68, 7), "─Gamma┐");
  EXPECT_EQ(Text(s, 13, 46, 14), " Gamma window ");
  EXPECT_EQ(Text(s, 19, 45, 1), "└");
  EXPECT_EQ(Text(s, 12, 44, 2), "─┌") << "Gamma's corner over Beta's bottom edge";
  EXPECT_EQ(Text(s, 12, 19, 1), "└");
  pane->Type("q");
  EXPECT_EQ(Status(), 0);
  EXPECT_NE(pane->last().find("demo ended"), std::string::npos) << pane->last();
}

TEST_F(Demo, UntrappedErrorReachesTheRealScreenAndStaysAfterTheExit) {
  pane->Type("f");
  EXPECT_EQ(Status(), 255);
  const std::string& all = pane->last();
  // The final screen is left on the terminal: the windows, then the message on row 23.
  const size_t alpha = all.find("Alpha window");
  const size_t message = all.find("Untrapped error : SyLongJmp (-257)");
  EXPECT_NE(alpha, std::string::npos) << all;
  ASSERT_NE(message, std::string::npos) << all;
  EXPECT_LT(alpha, message);
}

}  // namespace
