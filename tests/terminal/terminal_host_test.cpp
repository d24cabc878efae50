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
#include <iterator>
#include <regex>
#include <string>

#include "bus.h"
#include "clock.h"
#include "fake_caps.h"
#include "machine.h"

namespace {

// The clock the host runs on in the child. While the program is busy it steps the clock
// itself, a millisecond per change of the screen, so the frames it gets are exact however
// loaded the machine is; once it waits for a key the clock goes on with real time, so that
// the wait for the next frame's time ends.
constexpr uint64_t kStepNs = 1'000'000;
constexpr unsigned kSteps = 300;
uint64_t stepped_ns = 1'000'000'000;
uint64_t real_from_ns = 0;  // 0 while the program steps the clock

uint64_t TestClock() {
  return real_from_ns == 0 ? stepped_ns : stepped_ns + (pc::SystemMonotonicNs() - real_from_ns);
}

// The cell that changes: row 3, column 3, away from where the first frame leaves the
// terminal's cursor, so that each frame that draws it moves there first.
constexpr uint16_t kCell = (2 * 80 + 2) * 2;

// Asks the keyboard once, as a program does before its clock loop, which draws the first
// frame. Then changes the cell at every step, to a letter A to Y and a colour that no other
// step repeats, so that every frame differs from the one before; calls DOS after each change
// as a clock loop does. Then shows a Z and waits for a key.
void BusyThenWait() {
  bus::Poke16(0x40, 0x60, 0x2000);  // no cursor: only cells make bytes
  bus::Regs poll;
  poll.ax = 0x0100;
  bus::Interrupt(0x16, poll);
  for (unsigned n = 1; n <= kSteps; ++n) {
    stepped_ns += kStepNs;
    const unsigned colour = 1 + n / 25 % 15;
    bus::Poke16(0xB800, kCell, static_cast<uint16_t>(colour << 8 | ('A' + n % 25)));
    bus::Regs regs;
    regs.ax = 0x2C00;
    bus::Interrupt(0x21, regs);
  }
  bus::Poke16(0xB800, kCell, 0x075A);
  real_from_ns = pc::SystemMonotonicNs();
  bus::Regs regs;
  bus::Interrupt(0x16, regs);
}

// The frames that showed one of `letters` (a regex character class) in the cell.
size_t Frames(const std::string& out, const std::string& letters) {
  const std::regex frame("\x1B\\[3;3H(\x1B\\[[0-9;]*m)*" + letters);
  return static_cast<size_t>(
      std::distance(std::sregex_iterator(out.begin(), out.end(), frame), std::sregex_iterator()));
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
                          pc::Palette::kColour16, TestClock);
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
    if (!typed && Frames(out, "Z") != 0) {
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
  // The first frame is drawn at the first poll. A 1 ms step reaches a sixtieth of a second after
  // the last frame at 17 ms, so the 300 steps draw 17 frames; 120 frames a second would be
  // 33 (one every 9 ms), a frame per change 300.
  EXPECT_EQ(Frames(out, "[A-Y]"), 17u) << "frames drawn while the program was busy";
}

}  // namespace
