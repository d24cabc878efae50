// libfaketime, preloaded straight into the program for a chosen instant.
//
// The faketime wrapper is not used: it names a semaphore after its process id and gives up
// when one of that name exists, and every wrapper killed with a test's terminal leaves its
// semaphore behind, so a later wrapper that gets the same process id fails at once.
#pragma once

#include <string>

#ifndef ORX_LIBFAKETIME
#define ORX_LIBFAKETIME ""
#endif

inline bool FaketimeAvailable() { return ORX_LIBFAKETIME[0] != '\0'; }

// Environment assignments for a command line that start the program's clock at `instant`
// (libfaketime's "@YYYY-MM-DD hh:mm:ss", quoted for the shell) and let it run. In a
// sanitizer build libfaketime comes ahead of the address sanitizer's runtime, which the
// runtime accepts when told so.
inline std::string FaketimeEnv(const std::string& quoted_instant) {
  return std::string("LD_PRELOAD=") + ORX_LIBFAKETIME + " FAKETIME=" + quoted_instant +
         " ASAN_OPTIONS=verify_asan_link_order=0";
}
