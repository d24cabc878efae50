// The pattern program on a pseudo-terminal the test plays: the bytes of the first frame,
// what the terminal's answers at start change, the cursor shape on the way out, and the
// ways out when standard output is a pipe nobody reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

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

std::string ReadAll(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  return text;
}

TEST(Pty, TheFirstFrameIsTheProgramsFirstPicture) {
  PtyProgram p({});
  ASSERT_TRUE(p.WaitFor("Temp 23")) << p.out();
  // Drawn at once, the screen of power-on would have been a frame of blank rows first.
  EXPECT_LT(p.out().find("VIDEO"), p.out().find(std::string(80, ' ')));
  p.Type("q");
  EXPECT_NE(p.WaitExit(), -1);
}

TEST(Pty, TheUsersCursorShapeComesBack) {
  PtyProgram p({});
  ASSERT_TRUE(p.WaitFor("Temp 23")) << p.out();
  p.Type("b");
  ASSERT_TRUE(p.WaitFor("\x1B[1 q"));
  p.Type("q");
  const int status = p.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 3);
  const std::string& out = p.out();
  EXPECT_NE(out.find("\x1B[0 q", out.rfind("\x1B[1 q")), std::string::npos);
  EXPECT_EQ(out.find("\x1B[2 q"), std::string::npos) << "a fixed shape, not the user's";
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

}  // namespace
