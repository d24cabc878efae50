// The terminal host on a pseudo-terminal that a child process takes as its controlling
// terminal: how often it draws, that it draws before the program waits for a key, and the
// bytes that give the terminal back.
#include "terminal_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <regex>
#include <string>

#include "bus.h"
#include "clock.h"
#include "fake_caps.h"
#include "machine.h"

namespace {

// The cell the programs below change: row 3, column 3, away from where the first frame
// leaves the terminal's cursor, so that each frame that draws it moves there first.
constexpr uint16_t kCell = (2 * 80 + 2) * 2;

// The frames that showed one of `letters` (a regex character class) in the cell.
size_t Frames(const std::string& out, const std::string& letters) {
  const std::regex frame("\x1B\\[3;3H(\x1B\\[[0-9;]*m)*" + letters);
  return static_cast<size_t>(
      std::distance(std::sregex_iterator(out.begin(), out.end(), frame), std::sregex_iterator()));
}

struct PtyRun {
  std::string out;  // all the host wrote to the terminal
  int status = -1;  // the child's wait status
  bool acted = false;
};

// Runs `program` on a terminal host with `caps` and `clock`, in a child whose controlling
// terminal is a new pseudo-terminal of 80 x 25. Once the output holds a frame that shows
// `ready` in the cell, `act` is done to the child (a key typed, a signal sent).
PtyRun RunOnPty(const pc::TermCaps& caps, const std::function<uint64_t()>& clock, void (*program)(),
                char ready, const std::function<void(int master, pid_t child)>& act) {
  PtyRun run;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(master, 0);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
  const std::string slave_name = ptsname(master);
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  ioctl(master, TIOCSWINSZ, &ws);

  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int slave = open(slave_name.c_str(), O_RDWR);
    ioctl(slave, TIOCSCTTY, 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);  // the final screen
    close(master);
    pc::TerminalHost host(slave, std::make_unique<pc::TermCaps>(caps), pc::Palette::kColour16,
                          clock);
    pc::Machine machine(host);
    host.Start(machine);
    const pc::RunResult result = machine.Run(program);
    host.Finish();
    _exit(result.fault.empty() ? 0 : 1);
  }
  EXPECT_GE(pid, 0);

  // Reads until the child has ended and the terminal has nothing more to give.
  bool ended = pid < 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{master, POLLIN, 0};
    const int ready_fds = poll(&p, 1, ended ? 0 : 50);
    if (ready_fds > 0) {
      char buf[4096];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) {
        run.out.append(buf, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
    }
    if (ended) break;  // drained: nothing left, or EIO once no process holds the slave
    if (!run.acted && Frames(run.out, std::string(1, ready)) != 0) {
      act(master, pid);
      run.acted = true;
    }
    ended = waitpid(pid, &run.status, WNOHANG) == pid;
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &run.status, 0);
  }
  close(master);
  return run;
}

void Type(int master, pid_t) { ASSERT_EQ(write(master, "q", 1), 1); }

// The clock the host runs on in the frame test's child. While the program is busy it steps
// the clock itself, a millisecond per change of the screen, so the frames it gets are exact
// however loaded the machine is; once it waits for a key the clock goes on with real time,
// so that the wait for the next frame's time ends.
constexpr uint64_t kStepNs = 1'000'000;
constexpr unsigned kSteps = 300;
uint64_t stepped_ns = 1'000'000'000;
uint64_t real_from_ns = 0;  // 0 while the program steps the clock

uint64_t TestClock() {
  return real_from_ns == 0 ? stepped_ns : stepped_ns + (pc::SystemMonotonicNs() - real_from_ns);
}

// Changes the cell at every step, to a letter A to Y and a colour that no other step
// repeats, so that every frame differs from the one before; calls DOS after each change as
// a clock loop does. Then shows a Z and waits for a key.
void BusyThenWait() {
  bus::Poke16(0x40, 0x60, 0x2000);  // no cursor: only cells make bytes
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

TEST(TerminalHost, DrawsAtMostSixtyFramesASecondAndBeforeTheProgramWaits) {
  const PtyRun run = RunOnPty(pc::test::FakeCaps(true), TestClock, BusyThenWait, 'Z', Type);
  EXPECT_TRUE(run.acted) << "the Z was never drawn";
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
  // The first frame is drawn at the start. A 1 ms step reaches a sixtieth of a second after
  // the last frame at 17 ms, so the 300 steps draw 17 frames; 120 frames a second would be
  // 33 (one every 9 ms), a frame per change 300.
  EXPECT_EQ(Frames(run.out, "[A-Y]"), 17u) << "frames drawn while the program was busy";
}

// Makes the cursor a block, shows an R and waits for a key.
void BlockCursorThenWait() {
  bus::Regs regs;
  regs.ax = 0x0100;
  regs.cx = 0x0007;
  bus::Interrupt(0x10, regs);
  bus::Poke16(0xB800, kCell, 0x0752);
  bus::Regs key;  // AH 00h: read a key
  bus::Interrupt(0x16, key);
}

// The terminal is given back with the same bytes on the orderly way out and from the
// handler of a signal that ends the program: attributes and character set off, the
// cursor's shape reset once the program has shaped it (and only then), the cursor shown
// and the alternate screen left. They are the last bytes the terminal gets.
TEST(TerminalHost, TheWayOutResetsTheCursorShapeOnceTheProgramShapedIt) {
  pc::TermCaps shapes = pc::test::FakeCaps(true);
  shapes.enter_screen = "\x1B[?1049h";
  shapes.exit_screen = "\x1B[?1049l";
  pc::TermCaps no_shapes = shapes;
  no_shapes.cursor_block.clear();
  no_shapes.cursor_underline.clear();
  const auto sigterm = [](int, pid_t child) { ASSERT_EQ(kill(child, SIGTERM), 0); };
  const struct {
    const char* name;
    const pc::TermCaps& caps;
    std::function<void(int, pid_t)> act;
    int signal;  // that ends the child, or 0 for a normal exit
    const char* restore;
  } cases[] = {
      {"key", shapes, Type, 0, "\x1B[0m\x1B(B\x1B[0 q\x1B[?25h\x1B[?1049l"},
      {"SIGTERM", shapes, sigterm, SIGTERM, "\x1B[0m\x1B(B\x1B[0 q\x1B[?25h\x1B[?1049l"},
      {"no shapes", no_shapes, Type, 0, "\x1B[0m\x1B(B\x1B[?25h\x1B[?1049l"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PtyRun run = RunOnPty(c.caps, pc::SystemMonotonicNs, BlockCursorThenWait, 'R', c.act);
    ASSERT_TRUE(run.acted) << "the R was never drawn";
    if (c.signal == 0) {
      EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
    } else {
      EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == c.signal);
    }
    const std::string restore = c.restore;
    ASSERT_GE(run.out.size(), restore.size());
    EXPECT_EQ(run.out.substr(run.out.size() - restore.size()), restore)
        << testing::PrintToString(run.out.substr(run.out.size() > 60 ? run.out.size() - 60 : 0));
    const std::string before = run.out.substr(0, run.out.size() - restore.size());
    EXPECT_EQ(before.find("\x1B[0 q"), std::string::npos) << "a reset before the way out";
  }
}

}  // namespace
