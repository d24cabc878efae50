// The pattern program on a pseudo-terminal the test plays: the bytes of the first frame,
// what the terminal's answers at start change, the cursor shape on the way out, and the
// ways out when standard output is a pipe nobody reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <string_view>

#include "pty_program.h"

namespace {

// A pipe whose reader never reads, filled to the brim: a write to it blocks.
struct FullPipe {
  int fds[2] = {-1, -1};
  FullPipe() {
    if (pipe(fds) != 0) return;
    const int flags = fcntl(fds[1], F_GETFL);
    fcntl(fds[1], F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'x');
    while (write(fds[1], block.data(), block.size()) > 0) {}
    while (write(fds[1], "x", 1) > 0) {}
    fcntl(fds[1], F_SETFL, flags);
  }
  ~FullPipe() {
    for (const int fd : fds) close(fd);
  }
};

TEST(Pty, TheFirstFrameIsTheProgramsFirstPicture) {
  PtyProgram p({});
  ASSERT_TRUE(p.WaitFor("Temp 23")) << p.out();
  // Drawn at once, the screen of power-on would have been a frame of blank rows first.
  EXPECT_LT(p.out().find("VIDEO"), p.out().find(std::string(80, ' ')));
  p.Type("q");
  EXPECT_NE(p.WaitExit(), -1);
}

// The user's own cursor shape comes back on the way out: the one the terminal reports
// when asked (DECRQSS), or the terminal's default (DECSCUSR 0) where it cannot say; never
// a fixed shape of the program's choosing.
TEST(Pty, TheUsersCursorShapeComesBack) {
  const struct {
    const char* name;
    const char* report;  // before the position report
    const char* reset;
  } cases[] = {
      {"reported", "\x1BP1$r6 q\x1B\\", "\x1B[6 q"},
      {"not valid", "\x1BP0$r\x1B\\", "\x1B[0 q"},
      {"not answered", "", "\x1B[0 q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyProgram p({});
    p.Answer("\x1B[6n", std::string(c.report) + "\x1B[1;2R");
    ASSERT_TRUE(p.WaitFor("Temp 23")) << p.out();
    EXPECT_NE(p.out().find("\x1BP$q q\x1B\\"), std::string::npos) << "the question";
    p.Type("b");
    ASSERT_TRUE(p.WaitFor("\x1B[1 q"));
    p.Type("q");
    const int status = p.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 3);
    const std::string& out = p.out();
    const size_t shaped = out.rfind("\x1B[1 q");
    EXPECT_NE(out.find(c.reset, shaped), std::string::npos);
    for (const char* other : {"\x1B[0 q", "\x1B[2 q", "\x1B[6 q"}) {
      if (std::string(other) != c.reset) {
        EXPECT_EQ(out.find(other, shaped), std::string::npos) << other;
      }
    }
  }
}

TEST(Pty, TheTerminalsAnswersChooseSynchronizedOutputAndTheBoxCharacters) {
  const struct {
    const char* name;
    const char* answer;  // to the cursor position report, after the box character
    bool synchronized;
    const char* box;      // how the picture's top-left box starts
    const char* printed;  // and how the final screen prints it
  } cases[] = {
      {"mode 2026 known", "\x1B[?2026;2$y\x1B[1;2R", true, "╔═══", "╔═══"},
      {"mode 2026 unknown", "\x1B[?2026;0$y\x1B[1;2R", false, "╔═══", "╔═══"},
      {"wide boxes", "\x1B[1;3R", false, "+===", "+==="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    PtyProgram p({}, out[1]);
    close(out[1]);
    p.Answer("\x1B[6n", c.answer);
    ASSERT_TRUE(p.WaitFor("Temp 23")) << p.out();
    ASSERT_TRUE(p.WaitFor(c.box)) << p.out();
    EXPECT_EQ(p.out().find("\x1B[?2026h") != std::string::npos, c.synchronized);
    kill(p.pid(), SIGTERM);
    const int status = p.WaitExit();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    const std::string printed = ReadAll(out[0]);
    close(out[0]);
    EXPECT_NE(printed.find(std::string("RGB\n\n") + c.printed), std::string::npos) << printed;
  }
}

// The final screen is printed on the way out; on a pipe that takes nothing it is given up,
// and the program still ends, by the signal it was sent, at once.
TEST(Pty, EndingSignalsEndTheProgramWhenStandardOutputIsAFullPipe) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    FullPipe full;
    PtyProgram p({}, full.fds[1]);
    ASSERT_TRUE(p.WaitFor("Temp 23")) << p.out();
    kill(p.pid(), sig);
    const int status = p.WaitExit(2000);  // it gives a full pipe a fifth of a second
    ASSERT_NE(status, -1) << "still running";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_NE(p.out().find("\x1B[?1049l"), std::string::npos) << "the terminal is given back";
  }
}

// Every signal whose default action ends the process gives the terminal back first and
// then ends the process by that signal, a crash's (abort) too.
TEST(Pty, EverySignalThatEndsTheProgramRestoresTheTerminalFirst) {
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);  // the faults' default action would dump core
  const struct {
    const char* name;
    int sig;
    const char* key;  // typed instead of sending the signal
  } cases[] = {
      {"INT", SIGINT, nullptr},   {"TERM", SIGTERM, nullptr}, {"HUP", SIGHUP, nullptr},
      {"QUIT", SIGQUIT, nullptr}, {"ABRT", SIGABRT, nullptr}, {"USR1", SIGUSR1, nullptr},
      {"USR2", SIGUSR2, nullptr}, {"ALRM", SIGALRM, nullptr}, {"VTALRM", SIGVTALRM, nullptr},
      {"PROF", SIGPROF, nullptr}, {"XCPU", SIGXCPU, nullptr}, {"XFSZ", SIGXFSZ, nullptr},
      {"PIPE", SIGPIPE, nullptr}, {"SEGV", SIGSEGV, nullptr}, {"BUS", SIGBUS, nullptr},
      {"FPE", SIGFPE, nullptr},   {"ILL", SIGILL, nullptr},   {"SYS", SIGSYS, nullptr},
      {"abort()", SIGABRT, "a"},
  };
  // The sanitizers' own fault handlers would end the process with their report instead.
  const std::vector<std::string> env = {
      "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyProgram p(env);
    ASSERT_TRUE(p.WaitFor("Temp 23")) << p.out();
    if (c.key != nullptr) {
      p.Type(c.key);
    } else {
      kill(p.pid(), c.sig);
    }
    const int status = p.WaitExit();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
    ExpectRestored(p.out());
  }
}

// A handler the program had before the host started still gets the signal, once the
// terminal is back as it was.
TEST(Pty, ASignalsEarlierHandlerRunsAfterTheTerminalIsRestored) {
  PtyProgram p({"PATTERN_OWN_USR1=1"});
  ASSERT_TRUE(p.WaitFor("Temp 23")) << p.out();
  kill(p.pid(), SIGUSR1);
  const int status = p.WaitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << status;
  const size_t own = p.out().find("own handler");
  ASSERT_NE(own, std::string::npos) << p.out();
  ExpectRestored(p.out().substr(0, own));
}

size_t Count(const std::string& text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A signal that ends the program while a frame is on its way waits for the frame's last
// byte: the terminal is given back after whole frames, never inside an escape sequence. The
// terminal stops reading, and repaints (SIGWINCH) fill it until a frame waits for room; it
// reads again as soon as the signal is sent.
TEST(Pty, ASignalDuringAFrameWaitsForTheFrameToEnd) {
  PtyProgram p({});
  p.Answer("\x1B[6n", "\x1B[?2026;2$y\x1B[1;2R");
  ASSERT_TRUE(p.WaitFor("Temp 23")) << p.out();
  ASSERT_TRUE(p.Backlog()) << "the terminal never filled";
  kill(p.pid(), SIGTERM);
  const int status = p.WaitExit();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  const std::string& out = p.out();
  const size_t left = out.rfind("\x1B[?1049l");
  ASSERT_NE(left, std::string::npos);
  const std::string frames = out.substr(0, left);
  EXPECT_GT(Count(frames, "\x1B[?2026h"), 2u);
  EXPECT_EQ(Count(frames, "\x1B[?2026h"), Count(frames, "\x1B[?2026l"));
}

// TERM unset or unknown: the built-in description draws the screen (cursor addressing,
// no alternate screen), and standard error says so at the end. A TERM that cannot address
// the cursor is refused at once, with standard input on the terminal; with it redirected
// the program runs without a terminal, as a script would have it.
TEST(Pty, TerminalTypesWithoutAUsableEntry) {
  const struct {
    const char* name;
    const char* term;  // NAME=value, or NAME alone to unset it
    bool stdin_terminal;
    int status;                    // the exit status
    bool drawn;                    // the picture reached the terminal
    const char* err;               // standard error
    const char* locale = nullptr;  // in place of C.UTF-8
  } cases[] = {
      {"unset", "TERM", true, 3, true,
       "orrerix: TERM is not set; the screen was drawn for a plain ANSI terminal\n"},
      {"unset, C locale", "TERM", true, 3, true,
       "orrerix: TERM is not set; the screen was drawn for a plain ANSI terminal\n", "LC_ALL=C"},
      {"unknown", "TERM=no-such-terminal", false, 3, true,
       "orrerix: TERM=no-such-terminal is unknown to terminfo; the screen was drawn for a "
       "plain ANSI terminal\n"},
      {"dumb", "TERM=dumb", true, 1, false,
       "orrerix: TERM=dumb cannot move the cursor; set TERM to the terminal's type\n"},
      {"dumb, standard input redirected", "TERM=dumb", false, 70, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    std::vector<std::string> env = {c.term};
    if (c.locale != nullptr) env.emplace_back(c.locale);
    PtyProgram p(env, -1, err[1], c.stdin_terminal);
    close(err[1]);
    if (c.drawn) {
      ASSERT_TRUE(p.WaitFor("Temp 23")) << p.out();
      EXPECT_NE(p.out().find("\x1B[1;1H"), std::string::npos);
      EXPECT_EQ(p.out().find("\x1B[?1049h"), std::string::npos) << "no alternate screen";
      // Without UTF-8 the frames are drawn in the line-drawing set, designated as G0.
      EXPECT_EQ(p.out().find("\x1B(0") != std::string::npos, c.locale != nullptr);
      p.Type("q");
    }
    const int status = p.WaitExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << status;
    if (!c.drawn) {
      EXPECT_EQ(p.out(), "");
    }
    const std::string printed = ReadAll(err[0]);
    close(err[0]);
    if (c.err != nullptr) {
      EXPECT_EQ(printed, c.err);
    }
  }
}

}  // namespace
