// The least a clock of whole seconds costs in a terminal: it sleeps in ppoll on standard
// input until the middle of each second of the real-time clock and writes one frame of about
// the clock's size, 70 bytes, that changes every second. bench/terminal_figures.pl builds it
// and runs it beside the program and tty-clock: its CPU is what any such clock pays here to
// be woken, to write to a pseudo-terminal and to go back to sleep. It wakes half a second
// away from the program, which draws just after the second: woken together, the two write
// to the same tmux at once and each pays for the other's wake-ups.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

int main() {
  constexpr char kClear[] = "\x1B[H\x1B[2J";
  if (write(STDOUT_FILENO, kClear, sizeof kClear - 1) < 0) return 1;
  for (;;) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    long wait_ns = (1'500'000'000L - now.tv_nsec) % 1'000'000'000L;
    if (wait_ns == 0) wait_ns = 1'000'000'000L;  // woken on the half second itself
    const timespec wait{wait_ns / 1'000'000'000L, wait_ns % 1'000'000'000L};
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (ppoll(&in, 1, &wait, nullptr) > 0) return 0;  // a line typed ends it
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char frame[128];
    const int n = std::snprintf(frame, sizeof frame,
                                "\x1B[10;20H%02d:%02d:%02d\x1B[10;56H%02d:%02d:%02d"
                                "\x1B[13;30H%09ld\x1B[14;30H%09ld",
                                local.tm_hour, local.tm_min, local.tm_sec, local.tm_hour,
                                local.tm_min, local.tm_sec, now.tv_nsec, now.tv_nsec / 7);
    if (n <= 0 || write(STDOUT_FILENO, frame, static_cast<size_t>(n)) < 0) return 1;
  }
}
