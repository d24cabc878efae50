/*
 * Runs a program on a pseudo-terminal and plays the terminal's part: it collects the output,
 * answers queries and watches how the program ends. The constructor forks and executes the
 * program, directly or below a session leader. Output is read and queries are answered only in
 * Pump, which the waiting methods call, so nothing moves between those calls. child_ is the
 * process waited for and pid_ the program itself; they differ only under a leader. status_ holds
 * -1 until Waited stores the final wait status.
 */
#include "pty_program.h"

#include <elf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
  // twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// In the child, on the terminal `slave`: the standard descriptors, the environment and the
// ignored signals, then the program.
[[noreturn]] void Exec(int slave, const PtyProgram::Options& options,
                       std::vector<std::string>& vars) {
  const int null = open("/dev/null", O_RDWR);
  const auto stream = [&](int fd) {
    return fd == PtyProgram::kTerminal ? slave : fd == PtyProgram::kNull ? null : fd;
  };
  dup2(stream(options.in_fd), STDIN_FILENO);
  dup2(stream(options.out_fd), STDOUT_FILENO);
  dup2(stream(options.err_fd), STDERR_FILENO);
  for (std::string& v : vars) {
    if (v.find('=') == std::string::npos) {
      unsetenv(v.c_str());
    } else {
      // putenv keeps the pointer, not a copy, so the strings must stay alive and unmoved until
      // execv.
      putenv(v.data());
    }
  }
  // An ignored signal stays ignored across execv, whereas a handler would be reset.
  for (const int sig : options.ignored) signal(sig, SIG_IGN);
  const std::string program = options.program.empty() ? ORX_TERM_PATTERN : options.program;
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from the
  // test process.
  _exit(127);
}

// The leader waits for the program and ends as it did, so that the test's wait sees how
// the program ended.
[[noreturn]] void EndAs(int status) {
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  const int sig = WTERMSIG(status);
  const rlimit no_core{0, 0};
  // The leader's own death by, say, SIGSEGV then leaves no core file.
  setrlimit(RLIMIT_CORE, &no_core);
  // An ignored or blocked signal would not end the leader, and SIGHUP may well be ignored here, so
  // both are undone before the kill.
  signal(sig, SIG_DFL);
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_UNBLOCK, &all, nullptr);
  kill(getpid(), sig);
  _exit(128 + sig);
}

// The process must be in a ptrace stop. 0 means that the address could not be read.
uint64_t InstructionPointer(pid_t pid) {
#if defined(__x86_64__) || defined(__aarch64__)
  user_regs_struct regs{};
  iovec io{&regs, sizeof regs};
  if (ptrace(PTRACE_GETREGSET, pid, NT_PRSTATUS, &io) != 0) return 0;
#if defined(__x86_64__)
  return regs.rip;
#else
  return regs.pc;
#endif
#else
  static_cast<void>(pid);
  return 0;
#endif
}

}  // namespace

PtyProgram::PtyProgram(const std::vector<std::string>& env, const Options& options) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  slave_name_ = ptsname(master_);
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  ioctl(master_, TIOCSWINSZ, &ws);
  // The reply to a cursor position request: row 1, column 2. A later Answer for the same question
  // replaces it.
  Answer("\x1B[6n", "\x1B[1;2R");

  std::vector<std::string> vars = {"LC_ALL=C.UTF-8", "TERM=xterm-256color"};
  // Exec applies the entries in order, so the caller's override the defaults, and a bare "TERM"
  // removes that variable.
  vars.insert(vars.end(), env.begin(), env.end());
  int told[2] = {-1, -1};  // the leader tells the program's process id
  if (options.under_leader && pipe2(told, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    close(master_);  // a leader, which never runs a program of its own, would keep it open
    // Only a session leader without a controlling terminal can take one with TIOCSCTTY.
    setsid();
    const int slave = open(slave_name_.c_str(), O_RDWR);
    ioctl(slave, TIOCSCTTY, 0);
    if (!options.under_leader) Exec(slave, options, vars);
    if (options.leader_ignores_hangup) signal(SIGHUP, SIG_IGN);
    const pid_t program = fork();
    if (program == 0) {
      // The foreground, taken as a shell gives it: from the background, where the change
      // would stop the process (SIGTTOU) if that were not ignored meanwhile.
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(slave, getpid());
      signal(SIGTTOU, SIG_DFL);
      signal(SIGHUP, SIG_DFL);
      Exec(slave, options, vars);
    }
    // Parent and child both set the group, so it exists before the test learns the process id,
    // whichever runs first.
    setpgid(program, program);
    [[maybe_unused]] const ssize_t n = write(told[1], &program, sizeof program);
    close(slave);
    int status = 0;
    while (waitpid(program, &status, 0) < 0 && errno == EINTR) {}
    EndAs(status);
  }
  pid_ = child_;
  if (options.under_leader) {
    // With this copy of the write end open, the read could wait forever if the leader ended
    // without writing; as it is, it comes up short and pid_ becomes -1.
    close(told[1]);
    if (read(told[0], &pid_, sizeof pid_) != sizeof pid_) pid_ = -1;
    close(told[0]);
  }
}

PtyProgram::~PtyProgram() {
  // pid_ may be -1, which kill takes to mean every process it may signal, hence the check for a
  // positive id.
  if (status_ == -1 && child_ > 0) {
    // The program first: a leader reaps it before it ends itself.
    if (pid_ > 0) kill(pid_, SIGKILL);
    if (child_ != pid_) kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtyProgram::Answer(const std::string& question, const std::string& answer) {
  for (Reply& r : replies_) {
    if (r.question == question) {
      r.answer = answer;
      return;
    }
  }
  // Questions already in the output count as answered, so a new reply serves only later ones.
  replies_.push_back({question, answer, Count(out_, question)});
}

void PtyProgram::Type(std::string_view keys) {
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("write to the pseudo-terminal failed");
  }
}

// Does at most one read. A timeout, an error or a closed terminal just returns, and the callers'
// deadlines end the wait.
void PtyProgram::Pump(int wait_ms) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, wait_ms) <= 0) return;
  char buf[4096];
  const ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) return;
  out_.append(buf, static_cast<size_t>(n));
  for (Reply& r : replies_) {
    // Counting over the whole output finds a question split between two reads. With 1 answered and
    // 3 seen, two replies go out.
    for (const size_t asked = Count(out_, r.question); r.answered < asked; ++r.answered) {
      Type(r.answer);
    }
  }
}

bool PtyProgram::WaitFor(std::string_view text, int timeout_ms) {
  // Earlier output is searched too, so text that has already appeared succeeds at once.
  return WaitUntil([&] { return out_.find(text) != std::string::npos; }, timeout_ms);
}

bool PtyProgram::WaitUntil(const std::function<bool()>& done, int timeout_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The condition is tested before the deadline, so one that already holds succeeds even with a
  // timeout of 0.
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    Pump(20);
  }
  return true;
}

// A traced program's stops are signals on their way to it: each is kept and passed on.
void PtyProgram::Waited(int status) {
  if (!WIFSTOPPED(status)) {
    status_ = status;
    return;
  }
  int pass = 0;
  if (status >> 16 == 0) {  // a signal-delivery stop, not one of ptrace's events
    Delivery d{};
    if (ptrace(PTRACE_GETSIGINFO, pid_, nullptr, &d.info) == 0) {
      d.ip = InstructionPointer(pid_);
      deliveries_.push_back(d);
    }
    pass = WSTOPSIG(status);
  }
  // Without this the program would stay stopped. Signal 0, used for ptrace's event stops, delivers
  // nothing.
  ptrace(PTRACE_CONT, pid_, nullptr, pass);
}

// Returns the raw wait status, to be taken apart with WIFEXITED and the like, or -1 on timeout.
// With `reading` false the output stays in the terminal, and a program that writes a lot may
// block.
int PtyProgram::WaitExit(int timeout_ms, bool reading) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (status_ == -1) {
    int status = 0;
    if (waitpid(child_, &status, WNOHANG | (traced_ ? __WALL : 0)) == child_) {
      Waited(status);
      continue;
    }
    if (std::chrono::steady_clock::now() > until) return -1;
    if (reading) {
      Pump(10);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (reading) {
    for (int i = 0; i < 10; ++i) Pump(0);  // what is still in the terminal's buffer
  }
  return status_;
}

// Fills the terminal by provoking repaints that nobody reads, until poll finds no room to write.
// The caller must not pump meanwhile.
bool PtyProgram::Backlog(int timeout_ms) {
  const int slave = open(slave_name_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave < 0) return false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  bool full = false;
  while (!full && std::chrono::steady_clock::now() < until) {
    kill(pid_, SIGWINCH);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pollfd room{slave, POLLOUT, 0};
    full = poll(&room, 1, 0) == 0;
  }
  close(slave);
  // One more repaint, which finds no room.
  kill(pid_, SIGWINCH);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return full;
}

void PtyProgram::Hangup() {
  close(master_);
  // Keeps the destructor from closing the number again. poll ignores a negative descriptor, so
  // Pump then merely waits out its time.
  master_ = -1;
}

termios PtyProgram::Modes() const {
  termios modes{};
  tcgetattr(master_, &modes);  // a pseudo-terminal's master reads its slave's modes
  return modes;
}

void PtyProgram::SetModes(const termios& modes) { tcsetattr(master_, TCSANOW, &modes); }

bool PtyProgram::Stopped() const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
  std::string stat;
  std::getline(in, stat);
  // The name in parentheses may itself hold spaces or a ")", so the last one counts; the state
  // letter is two characters on. "T" is a stop by a signal, while a tracing stop shows "t".
  const size_t name_end = stat.rfind(')');
  return name_end != std::string::npos && name_end + 2 < stat.size() && stat[name_end + 2] == 'T';
}

bool PtyProgram::Trace() {
  // Refused under a leader, because WaitExit waits for child_ only. Seizing does not stop the
  // program; later ptrace calls must come from this same thread.
  if (child_ != pid_ || ptrace(PTRACE_SEIZE, pid_, nullptr, nullptr) != 0) return false;
  traced_ = true;
  return true;
}

std::string ReadAll(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  return text;
}

void ExpectRestored(const std::string& out) {
  const size_t left = out.rfind("\x1B[?1049l");
  ASSERT_NE(left, std::string::npos) << "the alternate screen is still up";
  // If "Temp 23" was never printed, rfind gives the largest value and this fails too.
  EXPECT_GT(left, out.rfind("Temp 23"));
  const size_t shown = out.rfind("\x1B[?25h"), hidden = out.rfind("\x1B[?25l");
  EXPECT_TRUE(shown != std::string::npos && (hidden == std::string::npos || shown > hidden))
      << "the cursor is still hidden";
}
