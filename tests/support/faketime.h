// libfaketime, preloaded straight into the program for a chosen instant.
//
// Left to itself, libfaketime makes a semaphore and a shared memory segment named after the
// process id in every process it is loaded into, and removes them only at a normal exit: a
// program a test kills leaves them behind, and a later process that gets the same id dies
// before its first frame ("shm_open failed: File exists"). Handed the names of a pair that
// already exists (FAKETIME_SHARED), it makes none of its own. So each test process makes one
// pair under names of its own, gives it to every program it starts, and removes it at its
// exit: what stale entries the machine holds, for any process id, no longer matters, and no
// program of the suite leaves one, however it ends.
//
// The faketime wrapper is not used: it names its own semaphore after its process id, with the
// same trouble.
#pragma once

#include <string>

#ifndef ORX_LIBFAKETIME
#define ORX_LIBFAKETIME ""
#endif

inline bool FaketimeAvailable() { return ORX_LIBFAKETIME[0] != '\0'; }

// "semaphore segment": this process's pair for libfaketime, made on first use and removed
// when the process that made it exits.
const std::string& FaketimeSharedNames();

// Environment assignments for a command line that start the program's clock at `instant`
// (libfaketime's "@YYYY-MM-DD hh:mm:ss", quoted for the shell) and let it run. In a
// sanitizer build libfaketime comes ahead of the address sanitizer's runtime, which the
// runtime accepts when told so.
inline std::string FaketimeEnv(const std::string& quoted_instant) {
  return std::string("LD_PRELOAD=") + ORX_LIBFAKETIME + " FAKETIME=" + quoted_instant +
         " FAKETIME_SHARED='" + FaketimeSharedNames() + "' ASAN_OPTIONS=verify_asan_link_order=0";
}
