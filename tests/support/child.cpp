/*
 * Runs a function in a forked child and returns what it wrote to stdout and stderr, with its exit
 * status or the signal that ended it. The parent reads both pipes through poll until each reaches
 * its end, and only then waits for the child. Waiting first could hang, since a child blocked on a
 * full pipe never exits.
 */
#include "child.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#ifdef ORX_CHILD_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace pc {
namespace {

void Drain(int fd, std::string& into, bool& open) {
  char buf[4096];
  const ssize_t n = read(fd, buf, sizeof buf);
  if (n > 0) {
    into.append(buf, static_cast<size_t>(n));
  } else if (n == 0 || errno != EINTR) {
    open = false;
  }
}

}  // namespace

ChildResult RunInChild(const std::function<int()>& body) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  // Text still buffered here would be copied by the fork and written twice.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    close(err[0]);
    close(err[1]);
    int status = 1;
    try {
      status = body();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child: %s\n", e.what());
    }
#ifdef ORX_CHILD_LEAK_CHECK
    if (__lsan_do_recoverable_leak_check() != 0) status = kChildLeaked;
#endif
    std::fflush(nullptr);
    // Skips the exit handlers inherited from the parent, hence the explicit flush before it.
    _exit(status);
  }
  // While the parent held a write end, its reads would never see end of file.
  close(out[1]);
  close(err[1]);
  ChildResult result;
  bool out_open = true, err_open = true;
  while (out_open || err_open) {
    // poll ignores a negative descriptor, so a finished pipe drops out.
    pollfd fds[2] = {{out_open ? out[0] : -1, POLLIN, 0}, {err_open ? err[0] : -1, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (out_open && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
      Drain(out[0], result.out, out_open);
    if (err_open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
      Drain(err[0], result.err, err_open);
  }
  close(out[0]);
  close(err[0]);
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {}
  if (WIFEXITED(wstatus)) {
    result.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    result.signal = WTERMSIG(wstatus);
  }
  return result;
}

}  // namespace pc
