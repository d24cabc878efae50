#include "fd_stdin.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace pc {

FdStdin::FdStdin(int fd) : fd_(fd), console_(isatty(fd) != 0) {}

// Reads one byte into the lookahead when poll says one can be had within the timeout
// (-1 waits). A closed or unreadable descriptor counts as the end of the input.
bool FdStdin::Fill(int timeout_ms) {
  if (lookahead_ >= 0) return true;
  if (ended_) return false;
  pollfd p{fd_, POLLIN, 0};
  int n;
  do {
    n = poll(&p, 1, timeout_ms);
  } while (n < 0 && errno == EINTR);
  if (n < 0 || (p.revents & POLLNVAL) != 0) {
    ended_ = true;
    return false;
  }
  if (n == 0) return false;
  unsigned char byte;
  ssize_t got;
  do {
    got = read(fd_, &byte, 1);
  } while (got < 0 && errno == EINTR);
  if (got != 1) {
    ended_ = true;
    return false;
  }
  lookahead_ = byte;
  return true;
}

bool FdStdin::Ready() { return Fill(0); }

int FdStdin::Read() {
  if (!Fill(-1)) return -1;
  const int byte = lookahead_;
  lookahead_ = -1;
  return byte;
}

}  // namespace pc
