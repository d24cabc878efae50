// A fresh machine with a recording video BIOS on interrupt 10h: what the library writes
// through the BIOS is collected as text.
#pragma once

#include <string>

#include "machine_fixture.h"
#include "sy_dos.h"
#include "sy_err.h"
#include "sy_state.h"

inline std::string tty_text;

// Teletype (0Eh) characters as text. Every call ends here (answer 0): none reaches the BIOS.
inline uint16_t RecordVideo(RegBlock* regs) {
  if (bus::Hi(regs->ax) == 0x0E) tty_text += static_cast<char>(bus::Lo(regs->ax));
  return 0;
}

class SysTest : public MachineTest {
 protected:
  void SetUp() override {
    tty_text.clear();
    video_hook_ = SyIsrHook(0x10, RecordVideo);
  }
  void TearDown() override { SyResetState(); }
  IsrHook* video_hook_ = nullptr;
};
