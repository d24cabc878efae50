#include <gmock/gmock.h>

#include "app_run.h"

namespace app_test {
namespace {

TEST(StartUpTest, Dump) {
  AppScript s;
  s.script = [](pc::HeadlessHost& host) {
    Snapshot(host);
    Exit(host);
  };
  const AppRun run = RunApp(s);
  std::printf("status %d fault %s shots %zu\n", run.status, run.fault.c_str(), run.shots.size());
  if (run.shots.empty()) return;
  std::printf("%s\n", run.shots[0].All().c_str());
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) std::printf("%02X", run.shots[0].Attr(r, c));
    std::printf("\n");
  }
}

}  // namespace
}  // namespace app_test
