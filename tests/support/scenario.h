// A whole program run on the headless host in a child process: one process per scenario,
// so that nothing the program leaves behind in its globals reaches the next one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "headless.h"

namespace pc {

struct ScenarioResult {
  int status = -1;     // the program's exit status (kFaultStatus after a machine fault)
  std::string fault;   // the machine fault's message, if it stopped on one
  std::string screen;  // the final screen, as HeadlessHost::ScreenText gives it
  std::string err;     // anything the child wrote to standard error
};

// `script` sets up the host before the machine starts (clock, keys, standard input); the
// machine then runs `program` with `words` as its command line.
ScenarioResult RunScenario(const std::vector<std::string>& words,
                           const std::function<void(HeadlessHost&)>& script,
                           const std::function<void()>& program);

}  // namespace pc
