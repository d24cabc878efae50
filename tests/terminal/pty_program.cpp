#include "pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

PtyProgram::PtyProgram(const std::vector<std::string>& env, int out_fd, int err_fd,
                       bool stdin_terminal)
    : PtyProgram(ORX_TERM_PATTERN, {}, env,
                 {stdin_terminal ? kTerminal : kNull, out_fd < 0 ? kNull : out_fd,
                  err_fd < 0 ? kNull : err_fd}) {}

PtyProgram::PtyProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, Streams streams) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const std::string slave_name = ptsname(master_);
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  ioctl(master_, TIOCSWINSZ, &ws);
  Answer("\x1B[6n", "\x1B[1;2R");

  std::vector<std::string> vars = {"LC_ALL=C.UTF-8", "TERM=xterm-256color"};
  vars.insert(vars.end(), env.begin(), env.end());
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    setsid();
    const int slave = open(slave_name.c_str(), O_RDWR);
    ioctl(slave, TIOCSCTTY, 0);
    const int null = open("/dev/null", O_RDWR);
    const auto stream = [&](int fd) { return fd == kTerminal ? slave : fd == kNull ? null : fd; };
    dup2(stream(streams.in), STDIN_FILENO);
    dup2(stream(streams.out), STDOUT_FILENO);
    dup2(stream(streams.err), STDERR_FILENO);
    for (std::string& v : vars) {
      if (v.find('=') == std::string::npos) {
        unsetenv(v.c_str());
      } else {
        putenv(v.data());
      }
    }
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
}

PtyProgram::~PtyProgram() {
  if (status_ == -1 && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(master_);
}

void PtyProgram::Answer(const std::string& question, const std::string& answer) {
  for (Reply& r : replies_) {
    if (r.question == question) {
      r.answer = answer;
      return;
    }
  }
  replies_.push_back({question, answer, Count(out_, question)});
}

void PtyProgram::Type(std::string_view keys) {
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("write to the pseudo-terminal failed");
  }
}

void PtyProgram::Pump(int wait_ms) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, wait_ms) <= 0) return;
  char buf[4096];
  const ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) return;
  out_.append(buf, static_cast<size_t>(n));
  for (Reply& r : replies_) {
    for (const size_t asked = Count(out_, r.question); r.answered < asked; ++r.answered) {
      Type(r.answer);
    }
  }
}

bool PtyProgram::WaitFor(std::string_view text, int timeout_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (out_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > until) return false;
    Pump(20);
  }
  return true;
}

int PtyProgram::WaitExit(int timeout_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (status_ == -1) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      break;
    }
    if (std::chrono::steady_clock::now() > until) return -1;
    Pump(10);
  }
  for (int i = 0; i < 10; ++i) Pump(0);  // what is still in the terminal's buffer
  return status_;
}
