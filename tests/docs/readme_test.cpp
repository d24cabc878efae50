// The README's transcript of keys on standard input, typed as written into an interactive
// shell in a terminal (bash, whose printf reads the \x escapes, in a private tmux), with
// `orrerix` on the path as an installed copy would be: the terminal shows, line for line,
// the commands and what the README says they print.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tmux_pane.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(' ') + 1);  // the terminal keeps no trailing blanks
    lines.push_back(line);
  }
  return lines;
}

bool IsPrompt(const std::string& line) { return line == "$" || line.rfind("$ ", 0) == 0; }

// The first fenced block that starts with a shell prompt.
std::vector<std::string> Transcript(const std::string& readme) {
  std::vector<std::string> block;
  bool in_block = false;
  for (const std::string& line : Lines(readme)) {
    if (line.rfind("```", 0) == 0) {
      if (in_block && !block.empty()) return block;
      in_block = !in_block;
      continue;
    }
    if (in_block && (!block.empty() || IsPrompt(line))) block.push_back(line);
  }
  return {};
}

TEST(Readme, TheExamplesTypedInATerminalPrintWhatTheReadmeShows) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux or dash is not installed";
  const std::vector<std::string> want = Transcript(ReadFile(ORX_README));
  ASSERT_FALSE(want.empty()) << "no transcript in the README";
  std::vector<std::string> commands;
  for (const std::string& line : want) {
    if (IsPrompt(line)) commands.push_back(line.substr(2));
  }

  // Wide enough that no command wraps.
  TmuxPane pane(120, 30);
  ASSERT_TRUE(pane.WaitForPrompt()) << pane.last();
  const std::string bin = pane.dir() + "/bin";
  std::filesystem::create_directory(bin);
  std::filesystem::create_symlink(ORX_PROGRAM, bin + "/orrerix");
  pane.Type("exec env PATH=" + bin + ":\"$PATH\" PS1='$ ' HISTFILE= bash --norc --noprofile -i\n");
  pane.Type("echo \"bash${BASH_VERSION:+ is here}\"\n");
  ASSERT_TRUE(pane.WaitForText("bash is here")) << pane.last();

  // The transcript from the first command's line on, and the prompts in it. A command is
  // typed once the one before has ended: typed while a program runs, it would be its keys.
  std::vector<std::string> got;
  const auto prompts = [&](const std::string& capture) {
    got.clear();
    for (const std::string& line : Lines(capture)) {
      if (got.empty() && line != "$ " + commands[0]) continue;
      got.push_back(line);
    }
    while (!got.empty() && got.back().empty()) got.pop_back();
    return static_cast<size_t>(std::count_if(got.begin(), got.end(), IsPrompt));
  };
  for (size_t i = 0; i < commands.size(); ++i) {
    pane.Type(commands[i] + "\n");
    const bool ended =
        pane.WaitFor([&](const std::string& s) { return prompts(s) == i + 2; }, false, true);
    ASSERT_TRUE(ended) << "no prompt after " << commands[i] << "\n" << pane.last();
  }
  got.pop_back();  // the last prompt, with nothing typed
  for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    const std::string shown = i < got.size() ? got[i] : "(nothing)";
    const std::string written = i < want.size() ? want[i] : "(nothing)";
    ASSERT_EQ(shown, written) << "line " << i + 1 << " of the transcript\n" << pane.last();
  }
}

}  // namespace
