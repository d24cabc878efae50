// The start-up: command words, the program's block, the exit status.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "sys_fixture.h"

namespace {

std::vector<std::string> words_seen;
int Entry(int argc, char** argv) {
  words_seen.assign(argv, argv + argc);
  return 0x1234;
}

TEST_F(SysTest, WordsAreJoinedAndSplitAgainAtBlanksAndTabs) {
  machine.SetCommandLine({"8", "149.62\t0", "", "x  y"});
  const pc::RunResult result = RunProgram([] { SyStart(Entry); });
  EXPECT_EQ(words_seen, (std::vector<std::string>{"ORRERIX", "8", "149.62", "0", "x", "y"}));
  EXPECT_EQ(result.status, 0x34);  // the low byte of the entry's result
  EXPECT_EQ(SyProgParas(), 0x1110);
}

TEST_F(SysTest, CommandTailIsCutAt126CharactersAsDosKeepsIt) {
  machine.SetCommandLine({std::string(200, 'a')});
  RunProgram([] { SyStart(Entry); });
  ASSERT_EQ(words_seen.size(), 2u);
  EXPECT_EQ(words_seen[1], std::string(125, 'a'));  // the leading blank is part of the tail
}

}  // namespace
