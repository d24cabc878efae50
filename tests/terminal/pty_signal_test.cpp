// The pattern program on a pseudo-terminal the test plays, under what the signals and the
// terminal do to it from outside: job control, ignored signals, a terminal that stops
// reading or goes away, a flood of keys, and the faults of the process itself.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "pty_program.h"
#include "wav.h"

namespace {

// The sanitizers' own fault handlers would end the process with their report instead.
const std::string kNoSanitizerFaults =
    "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";

bool Cooked(const termios& modes) { return (modes.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO); }
bool Raw(const termios& modes) { return (modes.c_lflag & (ICANON | ECHO)) == 0; }

size_t Count(const std::string& text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Each stop gives the terminal back or, for SIGSTOP, which no handler sees, leaves it to the
// shell, which sets its own modes; after each continue the program's modes are in force
// again, keypad and all, and keys reach it. Ctrl-Z twice: the stop's handler is there for
// the second as for the first. The window title, pushed at each setup, is popped as often.
TEST(PtyJobControl, AfterEveryContinueTheProgramsModesAreInForce) {
  PtyProgram p({}, {.under_leader = true});
  ASSERT_TRUE(p.WaitFor("Temp 23")) << p.out();
  const struct {
    const char* name;
    bool typed;  // Ctrl-Z; else SIGSTOP from outside
  } steps[] = {{"Ctrl-Z", true}, {"Ctrl-Z again", true}, {"SIGSTOP", false}, {"Ctrl-Z", true}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const size_t before = p.out().size();
    if (step.typed) {
      p.Type("\x1A");
    } else {
      kill(p.pid(), SIGSTOP);
    }
    ASSERT_TRUE(p.WaitUntil([&] { return p.Stopped(); })) << "not stopped";
    if (step.typed) {
      EXPECT_TRUE(Cooked(p.Modes())) << "the modes are the program's while it is stopped";
      EXPECT_TRUE(p.WaitUntil(
          [&] { return p.out().find("\x1B[?1049l", before) != std::string::npos; }, 2000))
          << "the alternate screen is still up";
    } else {
      termios shell = p.Modes();
      shell.c_lflag |= ICANON | ECHO | IEXTEN;
      shell.c_iflag |= ICRNL;
      p.SetModes(shell);
    }
    p.Pump(50);
    const size_t stopped = p.out().size();
    kill(p.pid(), SIGCONT);
    ASSERT_TRUE(p.WaitUntil([&] {
      return Raw(p.Modes()) && p.out().find("\x1B[?1h\x1B=", stopped) != std::string::npos;
    })) << "the modes are the shell's";
    p.Type("b");
    ASSERT_TRUE(p.WaitUntil([&] { return p.out().find("\x1B[1 q", stopped) != std::string::npos; }))
        << "the key did not arrive";
    p.Type("u");
    ASSERT_TRUE(
        p.WaitUntil([&] { return p.out().find("\x1B[3 q", stopped) != std::string::npos; }));
  }
  p.Type("q");
  const int status = p.WaitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
  // Each setup pushed the user's window title once, and each restore popped it.
  EXPECT_EQ(Count(p.out(), "\x1B[22;0t"), Count(p.out(), "\x1B[23;0t"));
}

// A program that leads its session (`exec`, a terminal that runs it directly) is in a
// process group with no shell to continue it, which the kernel does not stop for Ctrl-Z:
// the terminal, given back for the stop, is taken again at once.
TEST(PtyJobControl, CtrlZThatCannotStopLeavesTheProgramsModesInForce) {
  PtyProgram p({});
  ASSERT_TRUE(p.WaitFor("Temp 23")) << p.out();
  const size_t before = p.out().size();
  p.Type("\x1A");
  ASSERT_TRUE(p.WaitUntil([&] {
    const size_t left = p.out().find("\x1B[?1049l", before);
    return left != std::string::npos && p.out().find("\x1B[?1049h", left) != std::string::npos &&
           Raw(p.Modes());
  })) << "the terminal was not taken again";
  p.Type("b");
  EXPECT_TRUE(p.WaitUntil([&] { return p.out().find("\x1B[1 q", before) != std::string::npos; }))
      << "the key did not arrive";
  p.Type("q");
  const int status = p.WaitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
}

// A signal the parent had ignored (nohup, a background job of a shell without job control)
// reaches no handler of the program's: it goes on as if nothing had come.
TEST(PtySignals, AnEndingSignalIgnoredAtTheStartStaysIgnored) {
  for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    SCOPED_TRACE(sig);
    PtyProgram p({}, {.ignored = {sig}});
    ASSERT_TRUE(p.WaitFor("Temp 23")) << p.out();
    kill(p.pid(), sig);
    p.Type("b");
    EXPECT_TRUE(p.WaitFor("\x1B[1 q"));
    p.Type("q");
    const int status = p.WaitExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
  }
}

// A terminal that has stopped reading, with a frame waiting for room in it, does not hold
// the ending signals off: the program ends by the signal, its modes given back, though the
// bytes that leave the screen cannot be sent.
TEST(PtySignals, EndingSignalsEndTheProgramWhileTheTerminalTakesNothing) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    PtyProgram p({});
    ASSERT_TRUE(p.WaitFor("Temp 23")) << p.out();
    ASSERT_TRUE(p.Backlog()) << "the terminal never filled";
    kill(p.pid(), sig);
    const int status = p.WaitExit(15000, false);
    ASSERT_NE(status, -1) << "still running";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_TRUE(Cooked(p.Modes()));
  }
}

// Keys one byte at a time, 5,000 a second, during a tone: each cuts a sleep of the tone's
// busy wait short, and the waits on the clock count only the time that passed, so the
// clock is not taken to stand still.
TEST(PtyFlood, KeysAtFiveThousandASecondDuringAToneLeaveTheClockRunning) {
  PtyProgram p({});
  ASSERT_TRUE(p.WaitFor("Temp 23")) << p.out();
  p.Type("t");
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5000; ++i) {
    std::this_thread::sleep_until(start + std::chrono::microseconds(200 * i));
    p.Type("x");
    if (i % 20 == 0) p.Pump(0);
  }
  EXPECT_TRUE(p.WaitFor("tone ended")) << p.out().substr(p.out().size() - 200);
  int status = -1;
  for (int i = 0; i < 100 && status == -1; ++i) {
    p.Type("q");  // again until it comes, when the keys before it filled the keyboard's buffer
    status = p.WaitExit(100);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
}

// The terminal closed under a session leader that ignores SIGHUP: the program gets no
// signal, only the end of its keyboard. A program waiting for a key ends, and so does one
// that sleeps from tick to tick, whose waits have a deadline.
TEST(PtyHangup, ClosingTheTerminalEndsTheProgramThatNoSignalEnds) {
  const struct {
    const char* name;
    const char* key;
    const char* shown;
  } cases[] = {{"waiting for a key", "", "Temp 23"}, {"in the clock", "c", "clock "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    PtyProgram p({}, {.err_fd = err[1], .under_leader = true, .leader_ignores_hangup = true});
    close(err[1]);
    ASSERT_TRUE(p.WaitFor("Temp 23")) << p.out();
    p.Type(c.key);
    ASSERT_TRUE(p.WaitFor(c.shown)) << p.out();
    p.Hangup();
    const int status = p.WaitExit();
    ASSERT_NE(status, -1) << "still running";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 70) << status;
    const std::string said = ReadAll(err[0]);
    close(err[0]);
    EXPECT_NE(said.find("no more input"), std::string::npos) << said;
  }
}

// A fault the instruction raised ends the process by the instruction itself: the handler
// gives the terminal back and returns, the instruction faults again with the default action
// in place, and so the signal the process ends by, and a core, show the faulting address
// and instruction, not the handler's. The stack overflow needs the handler's stack of its own.
TEST(PtyFaults, AFaultEndsTheProgramAtItsInstructionWithTheTerminalRestored) {
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  const struct {
    const char* name;
    const char* key;
    int sig;
  } cases[] = {
    {"SIGSEGV", "s", SIGSEGV},
    {"SIGBUS", "w", SIGBUS},
    {"stack overflow", "r", SIGSEGV},
#if defined(__x86_64__)
    {"SIGILL", "i", SIGILL},  // elsewhere the trap may be another signal
    {"SIGFPE", "d", SIGFPE},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyProgram p({kNoSanitizerFaults});
    ASSERT_TRUE(p.WaitFor("Temp 23")) << p.out();
    if (!p.Trace()) GTEST_SKIP() << "the system does not let the test trace its child";
    p.Type(c.key);
    const int status = p.WaitExit();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
    ExpectRestored(p.out());
    const std::vector<PtyProgram::Delivery>& d = p.deliveries();
    ASSERT_GE(d.size(), 2u) << "the fault, then the one it ends by";
    const siginfo_t& fault = d.front().info;
    const siginfo_t& end = d.back().info;
    EXPECT_EQ(fault.si_signo, c.sig);
    EXPECT_GT(fault.si_code, 0) << "raised by the kernel";
    EXPECT_EQ(end.si_signo, c.sig);
    EXPECT_EQ(end.si_code, fault.si_code) << "the end is the instruction's fault, not a raise";
    EXPECT_EQ(end.si_addr, fault.si_addr);
    EXPECT_EQ(d.back().ip, d.front().ip);
  }
}

// The sound thread takes no signals but the faults, which must reach the handler on
// whatever thread they come: there, too, the terminal is given back.
TEST(PtyFaults, AFaultInTheSoundThreadRestoresTheTerminal) {
  if (!std::filesystem::exists(wav::kSystemConfig)) GTEST_SKIP() << "no ALSA configuration";
  const std::string dir =
      std::filesystem::temp_directory_path() / ("orx-pty-sound-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string config = wav::Config(dir, "{ type null }");
  PtyProgram p({"ALSA_CONFIG_PATH=" + config, kNoSanitizerFaults});
  ASSERT_TRUE(p.WaitFor("Temp 23")) << p.out();
  pid_t sound = -1;
  ASSERT_TRUE(p.WaitUntil([&] {
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(p.pid()) + "/task")) {
      const pid_t id = std::stoi(task.path().filename());
      if (id != p.pid()) sound = id;
    }
    return sound > 0;
  })) << "no sound thread";
  syscall(SYS_tgkill, p.pid(), sound, SIGSEGV);
  const int status = p.WaitExit();
  std::filesystem::remove_all(dir);
  ASSERT_NE(status, -1) << "the sound thread holds the fault off";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
  ExpectRestored(p.out());
}

}  // namespace
