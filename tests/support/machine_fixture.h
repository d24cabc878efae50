// A fresh virtual PC on the headless host for every test.
#pragma once

#include <gtest/gtest.h>

#include "bus.h"
#include "headless.h"
#include "machine.h"

class MachineTest : public ::testing::Test {
 protected:
  pc::HeadlessHost host;
  pc::Machine machine{host};

  // INT number with these registers; gives back the registers as the service left them.
  static bus::Regs Int(uint8_t number, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0,
                       uint16_t dx = 0) {
    bus::Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    bus::Interrupt(number, r);
    return r;
  }

  // Runs `body` as the program and gives back how the run ended.
  template <typename F>
  pc::RunResult RunProgram(F body) {
    return machine.Run([&] { body(); });
  }
};
