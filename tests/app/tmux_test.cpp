// The real program in a real terminal emulator: a tmux pane of 80 x 25 under an interactive
// shell, with libfaketime starting the clock at local 15 March 1990, 12:00:00 (TZ=UTC), keys
// sent as the terminal's own sequences, the screen read back with capture-pane.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "faketime.h"
#include "tmux_pane.h"

namespace {

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::Available() || !FaketimeAvailable()) {
      GTEST_SKIP() << "tmux, dash or libfaketime is not installed";
    }
    pane = std::make_unique<TmuxPane>(80, 25);
    ASSERT_TRUE(pane->WaitForPrompt()) << pane->last();
  }

  // Runs the program from the shell with these arguments; the terminal's modes are saved
  // before it starts, and the shell reports its status after it ends.
  void Start(const std::string& args) {
    const std::string& d = pane->dir();
    // The quotes keep the typed command from matching what it prints.
    pane->Type("stty -g >" + d + "/before; env TZ=UTC LC_ALL=C.UTF-8 " +
               FaketimeEnv("'@1990-03-15 12:00:00'") + " " + ORX_PROGRAM + " " + args +
               "; echo \"st\"\"atus=$?\"; " + "stty -g >" + d + "/after\n");
  }

  // A screen row's text (the pane's rows are the program's rows while it runs).
  std::string Row(const std::string& screen, int row) {
    std::istringstream in(screen);
    std::string line;
    for (int i = 0; i <= row && std::getline(in, line); ++i) {}
    return line;
  }

  bool WaitForRow(int row, const std::string& text) {
    return pane->WaitFor(
        [&](const std::string& s) { return Row(s, row).find(text) != std::string::npos; });
  }

  int Status() {
    const int status = pane->WaitForStatus();
    EXPECT_NE(status, -1) << pane->last();
    return status;
  }

  // The modes as before, the normal screen with a visible cursor and normal keypad.
  void ExpectTerminalRestored() {
    EXPECT_TRUE(pane->WaitFor(
        [&](const std::string&) { return !ReadFile(pane->dir() + "/after").empty(); }));
    EXPECT_EQ(ReadFile(pane->dir() + "/after"), ReadFile(pane->dir() + "/before"));
    EXPECT_EQ(pane->Display("#{alternate_on},#{cursor_flag},#{keypad_cursor_flag}"), "0,1,0");
  }

  std::unique_ptr<TmuxPane> pane;
};

TEST_F(Program, StartUpScreenThenEveryMenuPathAndTheExit) {
  Start("8 149.62 0");
  // The menu is drawn after every panel.
  ASSERT_TRUE(WaitForRow(2, "F1  Real Time Clock")) << pane->last();
  const std::string s = pane->Capture();
  // The start instant, which may have moved on by a second or two by now.
  EXPECT_TRUE(std::regex_search(Row(s, 9), std::regex("^        │   12:00:0[0-9]  "))) << s;
  EXPECT_EQ(Row(s, 10).find("        │   March 15, 1990        │"), 0u) << s;
  EXPECT_NE(Row(s, 12).find("│ Julian: 2447966.0000"), std::string::npos) << s;
  EXPECT_TRUE(std::regex_search(Row(s, 9), std::regex("│   20:00:0[0-9]  "))) << s;
  EXPECT_NE(Row(s, 12).find("│ Julian: 2447966.3333"), std::string::npos) << s;
  EXPECT_NE(Row(s, 18).find("│   GST:   07:32:"), std::string::npos) << s;
  EXPECT_NE(Row(s, 21).find("│   LST:   21:34:"), std::string::npos) << s;
  EXPECT_NE(Row(s, 18).find("│ RA:     23  41' "), std::string::npos) << s;

  // F1: the clock runs under the title until Esc.
  pane->Keys({"F1"});
  ASSERT_TRUE(WaitForRow(3, "ASTRONOMICAL TIMES")) << pane->last();
  const std::string before = Row(pane->Capture(), 9);
  ASSERT_TRUE(pane->WaitFor([&](const std::string& now) { return Row(now, 9) != before; }))
      << "the seconds do not advance: " << pane->last();
  pane->Keys({"Escape"});
  ASSERT_TRUE(WaitForRow(0, "PROGRAM MENU")) << pane->last();

  // F2: type December into the month field, then Esc.
  pane->Keys({"F2"});
  ASSERT_TRUE(WaitForRow(7, "USER INPUT TIME")) << pane->last();
  pane->Type("12");
  pane->Keys({"Escape"});
  ASSERT_TRUE(WaitForRow(10, "December 15, 1990")) << pane->last();
  ASSERT_TRUE(WaitForRow(0, "PROGRAM MENU")) << pane->last();

  // F10 and n: back to the menu; F10 and y: the exit.
  pane->Keys({"F10"});
  ASSERT_TRUE(WaitForRow(3, "Exit?  Y/N")) << pane->last();
  pane->Type("n");
  ASSERT_TRUE(WaitForRow(3, "F10 Exit")) << pane->last();
  pane->Keys({"F10"});
  ASSERT_TRUE(WaitForRow(3, "Exit?  Y/N")) << pane->last();
  pane->Type("y");
  EXPECT_EQ(Status(), 0);
  ExpectTerminalRestored();
}

TEST_F(Program, ErrorScreenLeavesOnAKeyWithTheTerminalRestored) {
  Start("8 149.62");
  ASSERT_TRUE(WaitForRow(2, "Syntax: ORRERIX [gmt offset] [longitude] [bios]")) << pane->last();
  EXPECT_NE(Row(pane->Capture(), 0).find(" WHOOPS WINDOW "), std::string::npos) << pane->last();
  pane->Type("x");
  EXPECT_EQ(Status(), 2);
  ExpectTerminalRestored();
  // Its text is left on standard error, above the shell's next line, once the alternate
  // screen is gone.
  const std::string history = pane->Capture(false, true);
  const size_t usage = history.find("│ Syntax: ORRERIX [gmt offset] [longitude] [bios]");
  EXPECT_TRUE(usage != std::string::npos && usage < history.find("status=2")) << history;
}

}  // namespace
