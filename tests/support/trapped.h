// A library error trap around a piece of work, for tests of the layers above lib/sys.
#pragma once

#include <csetjmp>

#include "sy_err.h"

// Runs `body` under a trap and gives back the code it was resumed with, or 0.
template <typename F>
int Trapped(F body) {
  volatile int code = 0;
  if (setjmp(SyTrap()) == 0) {
    body();
    SyUntrap();
  } else {
    code = SyErrGet() == 0 ? 1 : SyErrGet();
  }
  return code;
}
