/*
 * Runs a program on a headless machine in a forked child and carries the outcome back as text,
 * since the child's memory is out of the parent's reach. The child prints fault, separator and
 * screen; the parent splits them again.
 */
#include "scenario.h"

#include <cstdio>

#include "child.h"
#include "machine.h"

namespace pc {
namespace {

// The child's report on standard output: the fault on the first line, then the screen.
constexpr char kSeparator = '\x1E';

}  // namespace

ScenarioResult RunScenario(const std::vector<std::string>& words,
                           const std::function<void(HeadlessHost&)>& script,
                           const std::function<void()>& program) {
  const ChildResult child = RunInChild([&] {
    HeadlessHost host;
    if (script) script(host);
    Machine machine(host);
    machine.SetCommandLine(words);
    const RunResult result = machine.Run(program);
    std::fputs(result.fault.c_str(), stdout);
    std::fputc(kSeparator, stdout);
    std::fputs(host.ScreenText().c_str(), stdout);
    return result.status;
  });
  ScenarioResult result;
  result.status = child.status;
  result.err = child.err;
  // Without a separator, as when the child died before its report, all the output counts as the
  // screen.
  const size_t split = child.out.find(kSeparator);
  if (split == std::string::npos) {
    result.screen = child.out;
  } else {
    result.fault = child.out.substr(0, split);
    result.screen = child.out.substr(split + 1);
  }
  return result;
}

}  // namespace pc
