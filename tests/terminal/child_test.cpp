// Work in a child process: what it leaks fails it in a leak-checking build, as a leak in the
// test process itself would.
#include "child.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Many blocks, so that no stale register or stack slot can keep them all reachable.
[[gnu::noinline]] void Leak() {
  for (int i = 0; i < 64; ++i) {
    int* volatile block = new int[16];
    block[0] = i;
  }
}

TEST(RunInChild, ALeakEndsTheChildWithTheLeakStatusWhereLeaksAreChecked) {
  const pc::ChildResult clean = pc::RunInChild([] {
    delete new int(1);
    return 4;
  });
  EXPECT_EQ(clean.status, 4) << clean.err;

  const pc::ChildResult leaky = pc::RunInChild([] {
    Leak();
    return 4;
  });
  if (pc::kChildLeakCheck) {
    EXPECT_EQ(leaky.status, pc::kChildLeaked);
    EXPECT_NE(leaky.err.find("LeakSanitizer"), std::string::npos) << leaky.err;
  } else {
    EXPECT_EQ(leaky.status, 4);
  }
}

}  // namespace
