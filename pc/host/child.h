// Runs a piece of work in a child process, so that whatever it does to process-wide state
// (globals, signals, the terminal, an exit) stays there.
#pragma once

#include <functional>
#include <string>

namespace pc {

struct ChildResult {
  int status = -1;  // exit status, or -1 when the child was killed by a signal
  int signal = 0;   // the signal that killed it
  std::string out;  // what it wrote to standard output
  std::string err;  // and to standard error
};

// Forks; the child runs `body` and exits with its result without running atexit handlers.
// The parent collects both output streams and the status.
ChildResult RunInChild(const std::function<int()>& body);

}  // namespace pc
