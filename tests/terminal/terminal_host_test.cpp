// The terminal host on a pseudo-terminal that a child process takes as its controlling
// terminal: how often it draws, and that it draws before the program waits for a key.
#include "terminal_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "bus.h"
#include "clock.h"
#include "fake_caps.h"
#include "machine.h"

namespace {

constexpr uint64_t kBusyNs = 500'000'000;

// Asks the keyboard once, which shows the first picture, then changes the top left cell
// as fast as it can for half a second, calling DOS after each change as a clock loop
// does; then shows a Z and waits for a key.
void BusyThenWait() {
  bus::Poke16(0x40, 0x60, 0x2000);  // no cursor: only cells make bytes
  bus::Regs poll;
  poll.ax = 0x0100;
  bus::Interrupt(0x16, poll);
  const uint64_t start = pc::SystemMonotonicNs();
  for (unsigned n = 0; pc::SystemMonotonicNs() - start < kBusyNs; ++n) {
    bus::Poke16(0xB800, 0, (n & 1) != 0 ? 0x0742 : 0x0741);
    bus::Regs regs;
    regs.ax = 0x2C00;
    bus::Interrupt(0x21, regs);
  }
  bus::Poke16(0xB800, 0, 0x075A);
  bus::Regs regs;
  bus::Interrupt(0x16, regs);
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(TerminalHost, DrawsAtMostSixtyFramesASecondAndBeforeTheProgramWaits) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave_name = ptsname(master);
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  ioctl(master, TIOCSWINSZ, &ws);

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setsid();
    const int slave = open(slave_name.c_str(), O_RDWR);
    ioctl(slave, TIOCSCTTY, 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);  // the final screen
    close(master);
    pc::TerminalHost host(slave, std::make_unique<pc::TermCaps>(pc::test::FakeCaps(true)),
                          pc::Palette::kColour16);
    pc::Machine machine(host);
    host.Start(machine);
    const pc::RunResult result = machine.Run(BusyThenWait);
    host.Finish();
    _exit(result.fault.empty() ? 0 : 1);
  }

  std::string out;
  bool typed = false;
  int status = -1;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char buf[4096];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) out.append(buf, static_cast<size_t>(n));
    }
    if (!typed && out.find("\x1B[1;1HZ") != std::string::npos) {
      ASSERT_EQ(write(master, "q", 1), 1);
      typed = true;
    }
    if (waitpid(pid, &status, WNOHANG) == pid) break;
  }
  if (status == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(master);
  EXPECT_TRUE(typed) << "the Z was never drawn";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Half a second at 60 frames a second, and the first frame; the toggling cell changes
  // in almost every one.
  const size_t frames = Count(out, "\x1B[1;1HA") + Count(out, "\x1B[1;1HB");
  EXPECT_LE(frames, 32u);
  EXPECT_GE(frames, 10u);
}

}  // namespace
