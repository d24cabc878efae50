// DOS standard input over a file descriptor: the console when it is a terminal, otherwise
// the bytes of the file or pipe.
#pragma once

namespace pc {

class FdStdin {
 public:
  explicit FdStdin(int fd);

  bool IsConsole() const { return console_; }
  // A byte can be read without blocking. False at the end of the input.
  bool Ready();
  // The next byte, waiting for it; -1 at the end of the input.
  int Read();
  // The descriptor to wait on for more input: -1 for the console (its input is the
  // keyboard), at the end of the input, and while a byte waits to be taken.
  int WaitFd() const { return console_ || ended_ || lookahead_ >= 0 ? -1 : fd_; }

 private:
  bool Fill(int timeout_ms);

  int fd_;
  bool console_;
  bool ended_ = false;
  int lookahead_ = -1;
};

}  // namespace pc
