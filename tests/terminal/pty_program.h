// A program (the pattern program unless named) on a pseudo-terminal of 80 x 25 that is its
// controlling terminal: the test is the terminal, reads every byte the program sends and
// answers its questions.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class PtyProgram {
 public:
  // A standard stream of the program: one of these, or a descriptor of the test's.
  static constexpr int kNull = -1, kTerminal = -2;
  struct Streams {
    int in = kNull, out = kNull, err = kNull;
  };
  struct Options {
    int in_fd = kNull;
    int out_fd = kNull;
    int err_fd = kNull;
    std::string program = {};  // the pattern program when empty
    std::vector<std::string> args = {};
    // The program runs in a process group of its own, the terminal's foreground one, under
    // a session leader that plays the shell's part: it only waits for the program and then
    // ends as the program did. Without it the program leads the session itself, and its
    // process group, with no parent in the session, is orphaned: the kernel then stops it
    // for SIGSTOP alone.
    bool under_leader = false;
    bool leader_ignores_hangup = false;
    std::vector<int> ignored = {};  // signals the program starts with ignored, as under nohup
  };
  // A signal delivered to a traced program: what the kernel said of it, and where the
  // program was.
  struct Delivery {
    siginfo_t info;
    uint64_t ip = 0;  // the instruction pointer; 0 where the test does not know the machine
  };

  // Starts the program with LC_ALL=C.UTF-8, TERM=xterm-256color and then `env` (NAME=value
  // each, or a NAME alone to remove it) in its environment. The cursor position report is
  // answered for a terminal that draws box characters narrow.
  PtyProgram(const std::vector<std::string>& env, const Options& options);
  // `program` with `args`, its standard streams as `streams` says.
  PtyProgram(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& env, Streams streams)
      : PtyProgram(env, {.in_fd = streams.in,
                         .out_fd = streams.out,
                         .err_fd = streams.err,
                         .program = program,
                         .args = args}) {}
  // The pattern program: standard output goes to `out_fd`, standard error to `err_fd`,
  // /dev/null when -1; standard input is /dev/null, or the terminal with `stdin_terminal`.
  explicit PtyProgram(const std::vector<std::string>& env, int out_fd = kNull, int err_fd = kNull,
                      bool stdin_terminal = false)
      : PtyProgram(
            env,
            {.in_fd = stdin_terminal ? kTerminal : kNull, .out_fd = out_fd, .err_fd = err_fd}) {}
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Every time the program sends `question` from now on, `answer` goes back, replacing any
  // earlier answer to the same question.
  void Answer(const std::string& question, const std::string& answer);
  void Type(std::string_view keys);
  // Reads what the program sent, waiting up to wait_ms for the first of it.
  void Pump(int wait_ms);
  // Reads until `text` has come (anywhere since the start), for up to timeout_ms.
  bool WaitFor(std::string_view text, int timeout_ms = 15000);
  // Reads until `done`, for up to timeout_ms.
  bool WaitUntil(const std::function<bool()>& done, int timeout_ms = 15000);
  // Waits until the program has ended, reading meanwhile unless `reading` is false; its
  // wait status, or -1 at the deadline.
  int WaitExit(int timeout_ms = 15000, bool reading = true);

  // The terminal stops reading, and the program's repaints (SIGWINCH) fill it until it
  // takes no more: the program's next frame waits for room. False if the terminal never
  // fills within timeout_ms.
  bool Backlog(int timeout_ms = 20000);
  // The terminal goes away, as when its window is closed.
  void Hangup();
  // The terminal's modes, which the program sets, and a shell's change of them.
  termios Modes() const;
  void SetModes(const termios& modes);
  // The program is stopped (job control).
  bool Stopped() const;
  // From now on every signal delivered to the program is kept, and passed on to it. False
  // where the system does not let the test trace its child. Not under a leader.
  bool Trace();
  const std::vector<Delivery>& deliveries() const { return deliveries_; }

  pid_t pid() const { return pid_; }
  const std::string& out() const { return out_; }

 private:
  void Waited(int status);

  int master_ = -1;
  std::string slave_name_;
  pid_t pid_ = -1;    // the program
  pid_t child_ = -1;  // the test's child: the program, or its leader
  bool traced_ = false;
  int status_ = -1;
  std::string out_;
  struct Reply {
    std::string question, answer;
    size_t answered = 0;  // occurrences of the question answered so far
  };
  std::vector<Reply> replies_;
  std::vector<Delivery> deliveries_;
};

// Everything that comes from `fd` until its end.
std::string ReadAll(int fd);

// The terminal given back after the program's last frame: the alternate screen left and
// the cursor shown.
void ExpectRestored(const std::string& out);
