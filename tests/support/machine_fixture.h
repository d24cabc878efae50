// A fresh virtual PC on the headless host for every test.
#pragma once

#include <gtest/gtest.h>

#include "headless.h"
#include "machine.h"

class MachineTest : public ::testing::Test {
 protected:
  pc::HeadlessHost host;
  pc::Machine machine{host};

  // Runs `body` as the program and gives back how the run ended.
  template <typename F>
  pc::RunResult RunProgram(F body) {
    return machine.Run([&] { body(); });
  }
};
