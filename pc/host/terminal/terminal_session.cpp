#include "terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "screen_look.h"
#include "screen_text.h"

namespace pc {
namespace {

// Everything a signal handler touches lives here, in plain storage: handlers may call
// only async-signal-safe functions, so the bytes they send are prepared beforehand. Each
// string is kept whole, however long terminfo made it (a cut one would leave half an
// escape sequence on the way out), in a block taken when the session is made and given
// back only when no handler of it is left to read it.
struct Bytes {
  char* data = nullptr;
  size_t size = 0;
};

struct Shared {
  int fd = -1;
  termios found{};
  termios program{};
  Bytes setup, restore_head, shape_reset, restore_tail;
  const unsigned char* memory = nullptr;
  int wake[2] = {-1, -1};
  volatile sig_atomic_t active = 0;   // the terminal is in the program's modes
  volatile sig_atomic_t closing = 0;  // on the way out: never set up again
  volatile sig_atomic_t printed = 0;  // the final screen has been printed
  volatile sig_atomic_t shaped = 0;   // the cursor shape was changed
  volatile sig_atomic_t repaint = 0;
  volatile sig_atomic_t print_ascii = 0;  // the final screen in ASCII stand-ins
  volatile sig_atomic_t writing = 0;      // a frame is on its way to the terminal
  volatile sig_atomic_t put_off = 0;      // bit n: signal n came meanwhile
  volatile sig_atomic_t stuck = 0;        // the terminal took nothing for kStallMs
  int flags = 0;                          // the descriptor's status flags as they were found
};

Shared g;

// Signals whose default action ends the process. The first come from outside, at any
// moment, and wait while a frame is written (PutOff); the faults come from the instruction
// that failed (or from kill), and are never blocked or put off: a fault whose signal is
// blocked ends the process at once, without its handler, and one whose handler returns
// fails again.
constexpr int kEndSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2,
                               SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE};
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGSYS};
// The faults an instruction raises and raises again when it runs again. (A SIGSYS from a
// system call filter does not: the call is skipped, and the program goes on after it.)
constexpr int kRepeatingFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// Every signal the session handles: the ending ones, then stop, resume and resize.
constexpr int kAllSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2,
                               SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE, SIGSEGV,
                               SIGBUS,  SIGFPE,    SIGILL,  SIGSYS,  SIGTSTP, SIGCONT, SIGWINCH};
static_assert(std::size(kAllSignals) == std::size(kEndSignals) + std::size(kFaultSignals) + 3);
// PutOff keeps a bit of one sig_atomic_t for each signal it may put off.
template <size_t N>
constexpr bool FitBits(const int (&signals)[N]) {
  for (const int sig : signals) {
    if (sig <= 0 || sig >= 31) return false;
  }
  return true;
}
static_assert(FitBits(kEndSignals) && FitBits({SIGTSTP, SIGCONT}));
struct sigaction saved_actions[std::size(kAllSignals)];
bool installed[std::size(kAllSignals)];

// A fault that kills the process may be a stack overflow, whose handler needs a stack of
// its own; one the process had set up already (a sanitizer's) is kept.
alignas(16) char fault_stack[64 * 1024];
bool own_fault_stack = false;

template <size_t N>
bool Among(const int (&signals)[N], int sig) {
  for (const int s : signals) {
    if (s == sig) return true;
  }
  return false;
}

void Release(Bytes& bytes) {
  delete[] bytes.data;
  bytes = {};
}

void Put(Bytes& into, std::string_view bytes) {
  Release(into);
  into.data = new char[bytes.size()];
  into.size = bytes.size();
  if (into.size > 0) std::memcpy(into.data, bytes.data(), into.size);
}

// How long a terminal that takes no bytes may hold up a signal. A terminal that reads at
// all takes a frame's bytes far sooner; one that has stopped reading (a window that does not
// draw, a connection that has stalled) would otherwise keep the process from ending, or
// stopping, for as long as it stays so.
constexpr int kStallMs = 500;
// The steps in which a write waits for room, looking for a signal put off after each.
constexpr int kRoomStepMs = 20;

// Sends the bytes as the terminal takes them; false when not all went out. The descriptor
// does not block, so that the wait for room is here, where a signal that came meanwhile is
// seen: a frame waits for as long as it takes while no signal is put off, and otherwise, as
// do the bytes a handler sends, until the terminal has taken nothing for kStallMs. Once it
// has not, the terminal is taken not to read, and later bytes wait for it no more, until it
// takes some again. Async-signal-safe.
bool WriteAll(int fd, const char* data, size_t size, bool frame) {
  int stalled_ms = 0;
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      stalled_ms = 0;
      g.stuck = 0;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) return false;  // the terminal is gone
    const bool waited_for = frame && g.put_off == 0;
    if (!waited_for && (g.stuck != 0 || stalled_ms >= kStallMs)) {
      g.stuck = 1;
      return false;
    }
    pollfd room{fd, POLLOUT, 0};
    if (poll(&room, 1, kRoomStepMs) == 0 && !waited_for) stalled_ms += kRoomStepMs;
  }
  return true;
}

bool Send(const Bytes& bytes) { return WriteAll(g.fd, bytes.data, bytes.size, false); }

// The terminal's modes, changed once the bytes sent before them are out: on a serial line
// they go at the line's pace (on a pseudo-terminal they are out already), and a line that
// sends nothing holds the change up no longer than kStallMs. Async-signal-safe.
void SetModes(const termios& modes) {
  for (int waited_ms = 0; waited_ms < kStallMs && g.stuck == 0; waited_ms += kRoomStepMs) {
    int queued = 0;
    if (ioctl(g.fd, TIOCOUTQ, &queued) != 0 || queued <= 0) break;
    poll(nullptr, 0, kRoomStepMs);
  }
  tcsetattr(g.fd, TCSANOW, &modes);
}

void Wake() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(g.wake[1], &byte, 1);  // a full pipe is awake already
}

// The signals blocked while a handler runs: all but the faults.
sigset_t HandledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : kAllSignals) {
    if (!Among(kFaultSignals, sig)) sigaddset(&set, sig);
  }
  return set;
}

// The terminal back as it was found, as far as it takes bytes: its modes always come back.
// Async-signal-safe.
void Restore() {
  if (g.active == 0) return;
  g.active = 0;
  if (Send(g.restore_head) && (g.shaped == 0 || Send(g.shape_reset))) Send(g.restore_tail);
  // The bytes above reach the terminal before the modes change back: a key typed meanwhile
  // is not echoed in the program's key mode.
  SetModes(g.found);
}

// Returns once the process is in the terminal's foreground process group. In the
// background a change of the terminal's modes, even to the modes it has, makes the kernel
// stop the process group with SIGTTOU, as it stops every terminal program there; the shell's
// `fg` continues it inside the call, which then succeeds. The ending signals are let through
// meanwhile, so that a stopped program can still be ended (`timeout` sends SIGTERM and then
// SIGCONT). False when the terminal cannot be had: the process group is orphaned, or the
// terminal is gone. Where SIGTTOU is ignored the change succeeds in the background, and the
// program takes the terminal as other programs would. Async-signal-safe.
bool WaitForForeground() {
  termios now{};
  if (tcgetattr(g.fd, &now) != 0) return false;
  sigset_t ends, old;
  sigemptyset(&ends);
  for (const int sig : kEndSignals) sigaddset(&ends, sig);
  sigprocmask(SIG_UNBLOCK, &ends, &old);
  bool ok = true;
  while (ok && tcgetpgrp(g.fd) != getpgrp()) {
    if (tcsetattr(g.fd, TCSANOW, &now) == 0) break;
    ok = errno == EINTR;
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return ok;
}

// The terminal in the program's modes, once the process may have it. Async-signal-safe.
void SetUp() {
  if (g.closing != 0) return;
  if (g.active == 0) {
    if (!WaitForForeground() || g.closing != 0) return;
    SetModes(g.program);
    Send(g.setup);
    g.active = 1;
  }
  g.repaint = 1;
  Wake();
}

void PrintOnce() {
  if (g.printed != 0 || g.memory == nullptr) return;
  g.printed = 1;
  // Standard output may be a pipe nobody reads any more; the write must not end the
  // process by SIGPIPE before the signal being handled does.
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  PrintScreenTextNoWait(g.memory, g.print_ascii != 0, STDOUT_FILENO);
  sigaction(SIGPIPE, &old, nullptr);
}

void RaiseDefault(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  raise(sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// A handler that sends bytes to the terminal waits for the frame being written to end, so
// that its bytes never land inside an escape sequence: it only notes the signal, and the
// writer raises it again once the frame is out, or given up: a terminal that takes nothing
// holds the signal up for kStallMs at most (WriteAll), and the frame's tail is dropped; the
// terminal, whose contents are then unknown, is repainted if the process goes on, as after
// every resume. A frame is written every second, and a flag costs nothing where blocking
// the signals around each write took two system calls.
// The signals come back one of each, as blocked ones would, though sent by the process
// itself: a handler chained to sees the process, not the sender, in its siginfo.
bool PutOff(int sig) {
  if (g.writing == 0) return false;
  g.put_off = g.put_off | 1 << sig;
  return true;
}

void RaisePutOff() {
  for (int sig = 1; sig < 31; ++sig) {
    const int bit = 1 << sig;
    if ((g.put_off & bit) == 0) continue;
    g.put_off = g.put_off & ~bit;
    raise(sig);
  }
}

// A signal that ends the process: the terminal back as it was found, then the signal's
// default action. A fault that the instruction raised is not raised again from here: the
// handler returns with the default action in place, the instruction runs again and faults
// again, and the process ends by the fault itself, so that its core holds the faulting
// instruction and address rather than this handler's. A fault sent by another process
// (kill, with a code of zero or less) is raised again. A handler that was installed before
// the session's (a sanitizer's fault report, a program's own clean-up) has its say after
// the terminal is restored; if it returns, the process goes on and the terminal is set up
// again, as after a resume.
void OnEnd(int sig, siginfo_t* info, void* context) {
  if (!Among(kFaultSignals, sig) && PutOff(sig)) return;
  const int saved_errno = errno;
  const struct sigaction* before = nullptr;
  for (size_t i = 0; i < std::size(kAllSignals); ++i) {
    if (kAllSignals[i] == sig) before = &saved_actions[i];
  }
  const bool chained =
      before != nullptr && ((before->sa_flags & SA_SIGINFO) != 0 ||
                            (before->sa_handler != SIG_DFL && before->sa_handler != SIG_IGN));
  if (!chained) {
    g.closing = 1;
    Restore();
    PrintOnce();
    if (Among(kRepeatingFaults, sig) && info != nullptr && info->si_code > 0) {
      struct sigaction dfl {};
      dfl.sa_handler = SIG_DFL;
      sigaction(sig, &dfl, nullptr);
      errno = saved_errno;
      return;
    }
    RaiseDefault(sig);
    _exit(128 + sig);  // not reached: the default action of these signals ends the process
  }
  Restore();
  if ((before->sa_flags & SA_SIGINFO) != 0) {
    before->sa_sigaction(sig, info, context);
  } else {
    before->sa_handler(sig);
  }
  SetUp();
  errno = saved_errno;
}

void Install(int sig, void (*handler)(int));

void OnStop(int sig) {
  if (PutOff(sig)) return;
  const int saved_errno = errno;
  Restore();
  RaiseDefault(sig);  // stops here until SIGCONT, whose handler sets the terminal up
  Install(sig, OnStop);
  // In a process group that no shell can continue (the program leads its session, as when
  // a terminal runs it directly) the kernel does not stop for SIGTSTP, and no SIGCONT is on
  // its way: the terminal is taken again here.
  sigset_t pending;
  if (sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 0) SetUp();
  errno = saved_errno;
}

// A stop by SIGSTOP runs no handler: the terminal was left in the program's modes, and a
// shell that took it meanwhile has put its own in force, which it does not change back on
// `fg`. So after every continue the terminal is taken afresh: given back first where it
// may still be the program's, so that what the setup pushes (the title) is popped once
// for each push. In the background it is another's: it is waited for.
void OnContinue(int sig) {
  if (PutOff(sig)) return;
  const int saved_errno = errno;
  if (g.active != 0) {
    if (tcgetpgrp(g.fd) == getpgrp()) {
      Restore();
    } else {
      g.active = 0;
    }
  }
  SetUp();
  errno = saved_errno;
}

void OnResize(int) {
  const int saved_errno = errno;
  g.repaint = 1;
  Wake();
  errno = saved_errno;
}

void Install(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = HandledSet();  // one handler at a time
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

void InstallEnd(int sig) {
  struct sigaction action {};
  action.sa_sigaction = OnEnd;
  action.sa_mask = HandledSet();
  action.sa_flags = SA_RESTART | SA_SIGINFO | (Among(kFaultSignals, sig) ? SA_ONSTACK : 0);
  sigaction(sig, &action, nullptr);
}

}  // namespace

int TerminalSession::OpenControllingTerminal() {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (isatty(fd) == 0) {
    close(fd);
    return -1;
  }
  return fd;
}

TerminalSession::TerminalSession(int fd, std::string_view setup, std::string_view restore_head,
                                 std::string_view shape_reset, std::string_view restore_tail)
    : fd_(fd) {
  g.fd = fd;
  Put(g.setup, setup);
  Put(g.restore_head, restore_head);
  Put(g.shape_reset, shape_reset);
  Put(g.restore_tail, restore_tail);
  if (pipe2(g.wake, O_NONBLOCK | O_CLOEXEC) != 0) g.wake[0] = g.wake[1] = -1;
}

TerminalSession::~TerminalSession() {
  g.memory = nullptr;  // the machine may be gone: restore, but print nothing
  Finish();
  for (int& end : g.wake) {
    if (end >= 0) close(end);
    end = -1;
  }
  close(fd_);
  g.fd = -1;
  for (Bytes* bytes : {&g.setup, &g.restore_head, &g.shape_reset, &g.restore_tail}) {
    Release(*bytes);
  }
}

void TerminalSession::Start(const unsigned char* memory) {
  const sigset_t handled = HandledSet();
  sigset_t old_mask;
  sigprocmask(SIG_BLOCK, &handled, &old_mask);

  tcgetattr(fd_, &g.found);
  g.program = g.found;
  g.flags = fcntl(fd_, F_GETFL);
  if (g.flags != -1) fcntl(fd_, F_SETFL, g.flags | O_NONBLOCK);  // see WriteAll
  // Keys one by one without echo. Ctrl-C and Ctrl-Z keep their signals; Ctrl-S and Ctrl-Q
  // are keys for the program, not flow control; Enter arrives as CR, as on the PC.
  g.program.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR |
                                              ISTRIP | INPCK | PARMRK);
  g.program.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  g.program.c_lflag |= ISIG;
  g.program.c_cc[VMIN] = 1;
  g.program.c_cc[VTIME] = 0;
  g.memory = memory;
  g.closing = 0;
  g.printed = 0;
  g.shaped = 0;
  g.stuck = 0;

  for (size_t i = 0; i < std::size(kAllSignals); ++i) {
    const int sig = kAllSignals[i];
    sigaction(sig, nullptr, &saved_actions[i]);
    // A signal the parent chose to ignore (nohup, a background job) stays ignored.
    installed[i] = saved_actions[i].sa_handler != SIG_IGN;
    if (!installed[i]) continue;
    if (Among(kEndSignals, sig) || Among(kFaultSignals, sig)) {
      InstallEnd(sig);
    } else {
      Install(sig, sig == SIGTSTP ? OnStop : sig == SIGCONT ? OnContinue : OnResize);
    }
  }
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t mine{};
    mine.ss_sp = fault_stack;
    mine.ss_size = sizeof fault_stack;
    own_fault_stack = sigaltstack(&mine, nullptr) == 0;
  }
  started_ = true;
  SetUp();
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
}

void TerminalSession::Finish() {
  if (!started_ || finished_) return;
  finished_ = true;
  g.closing = 1;
  Restore();
  PrintOnce();
  const sigset_t handled = HandledSet();
  sigset_t old_mask;
  sigprocmask(SIG_BLOCK, &handled, &old_mask);
  for (size_t i = 0; i < std::size(kAllSignals); ++i) {
    if (installed[i]) sigaction(kAllSignals[i], &saved_actions[i], nullptr);
  }
  if (own_fault_stack) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    own_fault_stack = false;
  }
  g.memory = nullptr;
  if (g.flags != -1) fcntl(fd_, F_SETFL, g.flags);
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
}

bool TerminalSession::Active() const { return g.active != 0; }

void TerminalSession::Write(std::string_view bytes) {
  g.writing = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (g.active != 0) WriteAll(fd_, bytes.data(), bytes.size(), true);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g.writing = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (g.put_off != 0) RaisePutOff();
}

void TerminalSession::Size(int& rows, int& cols) const {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  } else {
    rows = kScreenRows;
    cols = kScreenMaxCols;
  }
}

bool TerminalSession::TakeRepaint() {
  if (g.repaint == 0) return false;
  g.repaint = 0;
  return true;
}

void TerminalSession::NoteShapedCursor() { g.shaped = 1; }

// A handler may send the bytes meanwhile: they change with the handlers held off.
void TerminalSession::SetShapeReset(std::string_view bytes) {
  const sigset_t handled = HandledSet();
  sigset_t old_mask;
  sigprocmask(SIG_BLOCK, &handled, &old_mask);
  Put(g.shape_reset, bytes);
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
}

void TerminalSession::PrintInAscii(bool ascii) { g.print_ascii = ascii ? 1 : 0; }

int TerminalSession::wake_fd() const { return g.wake[0]; }

void TerminalSession::DrainWake() {
  char buf[64];
  while (read(g.wake[0], buf, sizeof buf) > 0) {}
}

}  // namespace pc
