// A program (the pattern program unless named) on a pseudo-terminal of 80 x 25 that is its
// controlling terminal: the test is the terminal, reads every byte the program sends and
// answers its questions.
#pragma once

#include <sys/types.h>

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

  // Starts `program` with `args`, LC_ALL=C.UTF-8, TERM=xterm-256color and then `env`
  // (NAME=value each, or a NAME alone to remove it) in its environment, and its standard
  // streams as `streams` says. The cursor position report is answered for a terminal that
  // draws box characters narrow.
  PtyProgram(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& env, Streams streams);
  // The pattern program so: standard output goes to `out_fd`, standard error to `err_fd`,
  // /dev/null when -1; standard input is /dev/null, or the terminal with `stdin_terminal`.
  explicit PtyProgram(const std::vector<std::string>& env, int out_fd = -1, int err_fd = -1,
                      bool stdin_terminal = false);
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Every time the program sends `question` from now on, `answer` goes back, replacing any
  // earlier answer to the same question.
  void Answer(const std::string& question, const std::string& answer);
  void Type(std::string_view keys);
  // Reads until `text` has come (anywhere since the start), for up to timeout_ms.
  bool WaitFor(std::string_view text, int timeout_ms = 15000);
  // Reads until the program has ended; its wait status, or -1 at the deadline.
  int WaitExit(int timeout_ms = 15000);

  pid_t pid() const { return pid_; }
  const std::string& out() const { return out_; }

 private:
  void Pump(int wait_ms);

  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  std::string out_;
  struct Reply {
    std::string question, answer;
    size_t answered = 0;  // occurrences of the question answered so far
  };
  std::vector<Reply> replies_;
};
