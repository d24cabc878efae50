// Runs a piece of work in a child process, so that whatever it does to process-wide state
// (globals, signals, the terminal, an exit) stays there.
#pragma once

#include <functional>
#include <string>

// A build with the address sanitizer checks for leaks when a process exits, but not at
// _exit, which is how a child ends.
#if defined(__SANITIZE_ADDRESS__)
#define ORX_CHILD_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORX_CHILD_LEAK_CHECK 1
#endif
#endif

namespace pc {

#ifdef ORX_CHILD_LEAK_CHECK
inline constexpr bool kChildLeakCheck = true;
#else
inline constexpr bool kChildLeakCheck = false;
#endif
// The status a child ends with when it leaked (LeakSanitizer's own exit code).
inline constexpr int kChildLeaked = 23;

struct ChildResult {
  int status = -1;  // exit status, or -1 when the child was killed by a signal
  int signal = 0;   // the signal that killed it
  std::string out;  // what it wrote to standard output
  std::string err;  // and to standard error
};

// Forks; the child runs `body` and exits with its result without running atexit handlers.
// The parent collects both output streams and the status. With kChildLeakCheck the child
// first checks for memory it leaked, reports it on standard error and ends with
// kChildLeaked instead.
ChildResult RunInChild(const std::function<int()>& body);

}  // namespace pc
