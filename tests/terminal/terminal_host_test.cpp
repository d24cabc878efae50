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

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// `program` on a terminal host with `caps` and `clock`, in a child whose controlling
// terminal is a new pseudo-terminal of 80 x 25, as a user's shell would give it. The test
// types on the terminal's other side and reads what the host writes there.
class PtyChild {
 public:
  PtyChild(const pc::TermCaps& caps, const std::function<uint64_t()>& clock, void (*program)()) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const std::string slave_name = ptsname(master_);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(master_, TIOCSWINSZ, &ws);
    int printed[2];
    if (pipe(printed) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      const int slave = open(slave_name.c_str(), O_RDWR);
      ioctl(slave, TIOCSCTTY, 0);
      dup2(printed[1], STDOUT_FILENO);  // the final screen
      close(printed[0]);
      close(master_);
      pc::TerminalHost host(slave, std::make_unique<pc::TermCaps>(caps), pc::Palette::kColour16,
                            clock);
      pc::Machine machine(host);
      host.Start(machine.port());
      const pc::RunResult result = machine.Run(program);
      host.Finish();
      _exit(result.fault.empty() ? 0 : 1);
    }
    close(printed[1]);
    printed_fd_ = printed[0];
    // The test's own hold on the terminal, to see whether the host has read what was typed.
    slave_ = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
  }

  ~PtyChild() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
    }
    for (const int fd : {master_, slave_, printed_fd_}) {
      if (fd >= 0) close(fd);
    }
  }

  bool started() const { return pid_ > 0 && slave_ >= 0; }

  // Reads the terminal until the output satisfies `done`, for up to 20 seconds.
  bool WaitFor(const std::function<bool(const std::string&)>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done(out_)) {
      if (std::chrono::steady_clock::now() > until) return false;
      Read(50);
    }
    return true;
  }
  bool WaitForText(const std::string& text) {
    return WaitFor([&](const std::string& out) { return out.find(text) != std::string::npos; });
  }

  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Polls until the terminal's queue holds `count` bytes for the host, for up to 20 seconds.
  bool Queued(size_t count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int unread = 0; ioctl(slave_, FIONREAD, &unread) == 0;) {
      if (std::cmp_greater_equal(unread, count)) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      Read(1);
    }
    return false;
  }
  // Polls until the host has read everything typed, for up to 20 seconds.
  bool TypedTaken() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      int unread = 0;
      if (ioctl(slave_, FIONREAD, &unread) != 0) return false;
      if (unread == 0) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      Read(1);
    }
  }
  void Signal(int sig) { ASSERT_EQ(kill(pid_, sig), 0); }
  // The window's new size; the kernel tells the child with SIGWINCH.
  void Resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &ws), 0);
  }
  // Reads what the terminal has now, without waiting.
  void ReadWaiting() {
    while (Read(0)) {}
  }

  // Waits for the child to end, for up to 20 seconds, and reads what it wrote last; then
  // the wait status.
  int End() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ended_ && std::chrono::steady_clock::now() < until) {
      Read(20);
      ended_ = waitpid(pid_, &status_, WNOHANG) == pid_;
    }
    while (Read(0)) {}
    char buf[4096];
    for (ssize_t n; (n = read(printed_fd_, buf, sizeof buf)) > 0;) {
      printed_.append(buf, static_cast<size_t>(n));
    }
    return ended_ ? status_ : -1;
  }

  const std::string& out() const { return out_; }
  const std::string& printed() const { return printed_; }  // after End

 private:
  // Reads what the terminal has within timeout_ms; false when it had nothing.
  bool Read(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    out_.append(buf, static_cast<size_t>(n));
    return true;
  }

  int master_ = -1, slave_ = -1, printed_fd_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  bool ended_ = false;
  std::string out_, printed_;
};

bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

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

// The host draws its first frame when the program first asks the keyboard: the screen as
// the program has it then. The programs below ask once before they change the cell, so that
// each change is drawn as a frame of its own that moves to the cell.
void DrawFirstFrame() {
  bus::Regs poll;
  poll.ax = 0x0100;
  bus::Interrupt(0x16, poll);
}

// Asks the keyboard once, as a program does before its clock loop, which draws the first
// frame. Then changes the cell at every step, to a letter A to Y and a colour that no other
// step repeats, so that every frame differs from the one before; calls DOS after each change
// as a clock loop does. Then shows a Z and waits for a key.
void BusyThenWait() {
  bus::Poke16(0x40, 0x60, 0x2000);  // no cursor: only cells make bytes
  DrawFirstFrame();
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
  PtyChild child(pc::test::FakeCaps(true), TestClock, BusyThenWait);
  ASSERT_TRUE(child.started());
  EXPECT_TRUE(child.WaitFor([](const std::string& out) { return Frames(out, "Z") != 0; }))
      << "the Z was never drawn";
  child.Type("q");
  EXPECT_TRUE(ExitedWith(child.End(), 0));
  // The first frame is drawn at the first poll. A 1 ms step reaches a sixtieth of a second after
  // the last frame at 17 ms, so the 300 steps draw 17 frames; 120 frames a second would be
  // 33 (one every 9 ms), a frame per change 300.
  EXPECT_EQ(Frames(child.out(), "[A-Y]"), 17u) << "frames drawn while the program was busy";
}

// Waits for eight ticks of the DOS clock as a tone does, reading it and nothing else, which
// the machine sleeps through; after each, changes two cells with a video BIOS call between,
// as one pass, then polls. Then shows a Z and waits for a key.
void TickWaitsThenPasses() {
  bus::Poke16(0x40, 0x60, 0x2000);  // no cursor: only cells make bytes
  DrawFirstFrame();
  for (uint16_t k = 0; k < 8; ++k) {
    bus::Regs clock;
    clock.ax = 0x2C00;
    bus::Interrupt(0x21, clock);
    for (const uint16_t tick = clock.dx; clock.dx == tick;) {
      clock.ax = 0x2C00;
      bus::Interrupt(0x21, clock);
    }
    bus::Poke16(0xB800, kCell, static_cast<uint16_t>(0x0741 + k));
    bus::Regs mode;
    mode.ax = 0x0F00;
    bus::Interrupt(0x10, mode);
    bus::Poke16(0xB800, kCell + 2, static_cast<uint16_t>(0x0761 + k));
    DrawFirstFrame();
  }
  bus::Poke16(0xB800, kCell, 0x075A);
  bus::Regs key;
  bus::Interrupt(0x16, key);
}

// A pass after a sleep that ran its time is drawn whole, as one frame: its first change is
// not sent on its own as if the pass had been running since before the sleep.
TEST(TerminalHost, PassAfterASleepIsDrawnWhole) {
  PtyChild child(pc::test::FakeCaps(true), pc::SystemMonotonicNs, TickWaitsThenPasses);
  ASSERT_TRUE(child.started());
  EXPECT_TRUE(child.WaitFor([](const std::string& out) { return Frames(out, "Z") != 0; }))
      << "the Z was never drawn";
  child.Type("q");
  EXPECT_TRUE(ExitedWith(child.End(), 0));
  EXPECT_GE(Frames(child.out(), "[A-H]"), 4u);
  EXPECT_EQ(Frames(child.out(), "[A-H](?!(\x1B\\[[0-9;]*m)*[a-h])"), 0u)
      << "the first cell of a pass came in a frame of its own";
}

// Makes the cursor a block, shows an R and waits for a key.
void BlockCursorThenWait() {
  bus::Regs regs;
  regs.ax = 0x0100;
  regs.cx = 0x0007;
  bus::Interrupt(0x10, regs);
  DrawFirstFrame();
  bus::Poke16(0xB800, kCell, 0x0752);
  bus::Regs key;  // AH 00h: read a key
  bus::Interrupt(0x16, key);
}

// The terminal is given back with the same bytes on the orderly way out and from the
// handler of a signal that ends the program: attributes and character set off, the
// cursor's shape reset once the program has shaped it (and only then), the cursor shown
// and the alternate screen cleared and left. They are the last bytes the terminal gets,
// whole however long the terminal's strings are.
TEST(TerminalHost, TheWayOutResetsTheCursorShapeOnceTheProgramShapedIt) {
  pc::TermCaps shapes = pc::test::FakeCaps(true);
  shapes.enter_screen = "\x1B[?1049h";
  shapes.exit_screen = "\x1B[?1049l";
  pc::TermCaps no_shapes = shapes;
  no_shapes.cursor_block.clear();
  no_shapes.cursor_underline.clear();
  // Strings longer than any real terminal's, on the way in and on the way out.
  std::string padding;
  for (int n = 0; n < 300; ++n) padding += "\x1B[0m";
  pc::TermCaps long_strings = shapes;
  long_strings.enter_screen = "\x1B[?1049h" + padding + "\x1B[?1h";
  long_strings.exit_screen = padding + "\x1B[?1049l";
  const std::string restore = "\x1B[0m\x1B(B\x1B[0 q\x1B[?25h\x1B[2J\x1B[?1049l";
  const struct {
    const char* name;
    const pc::TermCaps& caps;
    int signal;  // sent once the R is shown; 0: a key is typed, and the program ends
    std::string restore;
  } cases[] = {
      {"key", shapes, 0, restore},
      {"SIGTERM", shapes, SIGTERM, restore},
      {"no shapes", no_shapes, 0, "\x1B[0m\x1B(B\x1B[?25h\x1B[2J\x1B[?1049l"},
      {"long strings", long_strings, 0,
       "\x1B[0m\x1B(B\x1B[0 q\x1B[?25h\x1B[2J" + padding + "\x1B[?1049l"},
      {"long strings, SIGTERM", long_strings, SIGTERM,
       "\x1B[0m\x1B(B\x1B[0 q\x1B[?25h\x1B[2J" + padding + "\x1B[?1049l"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyChild child(c.caps, pc::SystemMonotonicNs, BlockCursorThenWait);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.WaitFor([](const std::string& out) { return Frames(out, "R") != 0; }));
    if (c.signal == 0) {
      child.Type("q");
    } else {
      child.Signal(c.signal);
    }
    const int status = child.End();
    if (c.signal == 0) {
      EXPECT_TRUE(ExitedWith(status, 0));
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal);
    }
    const std::string& out = child.out();
    ASSERT_GE(out.size(), c.restore.size());
    EXPECT_EQ(out.substr(out.size() - c.restore.size()), c.restore)
        << testing::PrintToString(out.substr(out.size() > 60 ? out.size() - 60 : 0));
    const std::string before = out.substr(0, out.size() - c.restore.size());
    EXPECT_EQ(before.find("\x1B[0 q"), std::string::npos) << "a reset before the way out";
    EXPECT_EQ(out.find(c.caps.enter_screen), 0u) << "the setup, whole, first";
  }
}

// Shows an R, then the word of every key it reads from row 5 on, sixteen to a row, until
// a q.
void ShowKeys() {
  bus::Poke16(0x40, 0x60, 0x2000);
  DrawFirstFrame();
  bus::Poke16(0xB800, kCell, 0x0752);
  for (unsigned n = 0;; ++n) {
    bus::Regs regs;
    bus::Interrupt(0x16, regs);
    char word[8];
    std::snprintf(word, sizeof word, "%04X", regs.ax);
    const unsigned at = (4 * 80 + n / 16 * 80 + n % 16 * 5) * 2;
    for (unsigned i = 0; i < 4; ++i) {
      bus::Poke16(0xB800, static_cast<uint16_t>(at + 2 * i),
                  static_cast<uint16_t>(0x0700 | static_cast<uint8_t>(word[i])));
    }
    if ((regs.ax & 0xFF) == 'q') return;
  }
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// After an Esc the host waits a little for the rest of an escape sequence. An Esc that
// nothing follows within that wait is a key of its own, and the O and P typed 50 ms later
// are letters; F1's bytes split over two writes 5 ms apart are still F1.
TEST(TerminalHost, TellsALoneEscFromASequenceByTheTimeBetweenTheBytes) {
  PtyChild child(pc::test::FakeCaps(true), pc::SystemMonotonicNs, ShowKeys);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.WaitFor([](const std::string& out) { return Frames(out, "R") != 0; }));
  // An Esc, and 50 ms after the host has read it an O and a P. A try counts when the Esc
  // had come as a key by then; a try that the machine held up waits for the Esc first.
  size_t esc_tries = 0;
  bool esc_in_time = false;
  while (!esc_in_time && esc_tries < 10) {
    ++esc_tries;
    child.Type("\x1B");
    ASSERT_TRUE(child.TypedTaken());
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
    child.ReadWaiting();
    esc_in_time = Count(child.out(), "011B") == esc_tries;
    ASSERT_TRUE(
        child.WaitFor([&](const std::string& out) { return Count(out, "011B") == esc_tries; }));
    child.Type("OP");
    ASSERT_TRUE(
        child.WaitFor([&](const std::string& out) { return Count(out, "1950") == esc_tries; }));
  }
  EXPECT_TRUE(esc_in_time) << "the Esc never came as a key within 50 ms";

  // Each try ends with a z. Only a try whose two writes were at most 20 ms apart counts:
  // a test held up longer than the host's wait would rightly see an Esc of its own.
  std::vector<bool> counts;
  while (std::count(counts.begin(), counts.end(), true) == 0 && counts.size() < 10) {
    child.Type("z");
    ASSERT_TRUE(child.WaitFor(
        [&](const std::string& out) { return Count(out, "2C7A") == counts.size() + 1; }));
    child.Type("\x1BO");
    ASSERT_TRUE(child.TypedTaken());  // the host has the first half
    const auto first = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    child.Type("P");
    counts.push_back(std::chrono::steady_clock::now() - first <= std::chrono::milliseconds(20));
  }
  child.Type("zq");
  EXPECT_TRUE(ExitedWith(child.End(), 0));

  std::vector<std::string> words;
  static const std::regex word("[0-9A-F]{4}");
  const std::string& printed = child.printed();
  for (auto it = std::sregex_iterator(printed.begin(), printed.end(), word);
       it != std::sregex_iterator(); ++it) {
    words.push_back(it->str());
  }
  size_t at = 0;
  for (size_t i = 0; i < esc_tries; ++i, at += 3) {
    ASSERT_LE(at + 3, words.size()) << printed;
    EXPECT_EQ(std::vector<std::string>(words.begin() + static_cast<long>(at),
                                       words.begin() + static_cast<long>(at + 3)),
              (std::vector<std::string>{"011B", "184F", "1950"}));
  }
  // Between one z and the next, the keys of a try.
  for (const bool counted : counts) {
    ASSERT_LT(at, words.size());
    EXPECT_EQ(words[at++], "2C7A");
    std::vector<std::string> keys;
    while (at < words.size() && words[at] != "2C7A") keys.push_back(words[at++]);
    if (counted) {
      EXPECT_EQ(keys, std::vector<std::string>{"3B00"});
    }
  }
  EXPECT_EQ(std::vector<std::string>(words.begin() + static_cast<long>(at), words.end()),
            (std::vector<std::string>{"2C7A", "1071"}));
}

// Each terminal width gets the longest form of the notice that fits before its last column.
TEST(TerminalHost, TheTooSmallNoticeFitsEveryWidth) {
  const struct {
    int rows, cols;
    const char* notice;
  } cases[] = {
      {20, 79, "Terminal too small: 80 x 25 needed, 79 x 20 here"},  // 48 characters
      {24, 49, "Terminal too small: 80 x 25 needed, 49 x 24 here"},
      {24, 48, "Too small: 80 x 25 needed, 48 x 24 here"},
      {24, 40, "Too small: 80 x 25 needed, 40 x 24 here"},  // 39
      {24, 39, "Need 80 x 25, have 39 x 24"},
      {10, 27, "Need 80 x 25, have 27 x 10"},  // 26
      {10, 26, "Need 80 x 25"},
      {10, 13, "Need 80 x 25"},  // 12
      {10, 12, "80x25?"},
      {1, 7, "80x25?"},
      {1, 3, "80x25?"},  // the writer cuts what cannot fit at all
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pc::TooSmallNotice(c.rows, c.cols, 80), c.notice) << c.cols;
  }
  EXPECT_EQ(pc::TooSmallNotice(24, 79, 40).substr(0, 28), "Terminal too small: 40 x 25 ");
}

// Keys typed while the notice stands are dropped: after the terminal has grown again, the
// program reads only what was typed once it could be seen.
TEST(TerminalHost, KeysTypedAtTheTooSmallNoticeAreDropped) {
  PtyChild child(pc::test::FakeCaps(true), pc::SystemMonotonicNs, ShowKeys);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.WaitFor([](const std::string& out) { return Frames(out, "R") != 0; }));
  child.Resize(20, 60);
  ASSERT_TRUE(child.WaitForText("Terminal too small: 80 x 25 needed, 60 x 20 here"));
  // Typed while the host is stopped, the keys are all in the terminal's queue when it goes
  // on, so that once it has taken them it has also dealt with them, before the resize.
  child.Signal(SIGSTOP);
  const std::string keys = "ab\x1B[21~";  // F10 among them
  child.Type(keys);
  ASSERT_TRUE(child.Queued(keys.size()));
  child.Signal(SIGCONT);
  ASSERT_TRUE(child.TypedTaken());
  const size_t before = child.out().size();
  child.Resize(25, 80);
  // The repaint: the whole screen again, the R among it.
  ASSERT_TRUE(child.WaitFor(
      [&](const std::string& out) { return out.find('R', before) != std::string::npos; }));
  child.Type("q");
  EXPECT_TRUE(ExitedWith(child.End(), 0));
  EXPECT_EQ(child.printed().find("1E61"), std::string::npos) << child.printed();
  EXPECT_NE(child.printed().find("1071"), std::string::npos) << child.printed();
  EXPECT_EQ(child.printed().find("4400"), std::string::npos) << child.printed();
}

}  // namespace
