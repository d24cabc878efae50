// The virtual PC waiting in a real terminal. The small programs of tests/idle run in a
// tmux pane: one waits in KbGetKey, one polls the keyboard and the DOS clock like a clock.
// Measured: the CPU they use per second of waiting (the kernel's count of the process's
// CPU time, to the nanosecond), the time from tmux sending a key to KbGetKey returning it
// (keys go through a control-mode client, so no tmux process starts in between), and how
// far into the host's second the clock program sees its seconds change.
//
// Targets: waiting for a key at most 0.01 % of one core, the clock loop below 0.03 %, a key
// in below 5 ms. Each benchmark runs once (the waits are seconds long); the figures are
// its counters.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "clock.h"
#include "tmux_pane.h"

namespace {

constexpr int kWaitSeconds = 20;
constexpr int kKeys = 40;

// The program's CPU time so far, in nanoseconds.
int64_t CpuNs(pid_t pid) {
  clockid_t clock;
  timespec t{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0) return -1;
  return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

std::vector<int64_t> Stamps(const std::string& path) {
  std::vector<int64_t> values;
  std::ifstream in(path);
  for (long long v = 0; in >> v;) values.push_back(v);
  return values;
}

// Starts `program` in the pane in place of its shell, writing its stamps to `stamps`, and
// gives its process id once it shows `ready`.
pid_t Start(TmuxPane& pane, const char* program, const std::string& stamps,
            const std::string& ready) {
  pane.Type(std::string("exec env LC_ALL=C.UTF-8 ") + program + " " + stamps);
  pane.Keys({"Enter"});
  if (!pane.WaitForText(ready)) return -1;
  return static_cast<pid_t>(std::stoi(pane.Display("#{pane_pid}")));
}

// The share of one core the process used over the next `seconds`, in percent.
double CpuPercent(pid_t pid, int seconds) {
  const int64_t cpu0 = CpuNs(pid);
  const uint64_t wall0 = pc::SystemMonotonicNs();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const int64_t cpu1 = CpuNs(pid);
  const uint64_t wall1 = pc::SystemMonotonicNs();
  return 100.0 * static_cast<double>(cpu1 - cpu0) / static_cast<double>(wall1 - wall0);
}

// A tmux client in control mode: commands written to its standard input.
class ControlClient {
 public:
  explicit ControlClient(const std::string& socket_path) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[0], STDIN_FILENO);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      close(fds[1]);
      unsetenv("TMUX");
      execlp("tmux", "tmux", "-S", socket_path.c_str(), "-C", "attach", "-t", "t", nullptr);
      _exit(127);
    }
    close(fds[0]);
    fd_ = fds[1];
  }
  ~ControlClient() {
    if (fd_ >= 0) close(fd_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  void Send(const std::string& command) {
    const std::string line = command + "\n";
    [[maybe_unused]] const ssize_t n = write(fd_, line.data(), line.size());
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
};

void BM_WaitForKeyCpu(benchmark::State& state) {
  for (auto _ : state) {
    TmuxPane pane(80, 25);
    const pid_t pid = Start(pane, ORX_IDLE_KEY_WAIT, pane.dir() + "/stamps", "waiting for keys");
    if (pid < 0) return state.SkipWithError("the program did not start");
    std::this_thread::sleep_for(std::chrono::seconds(1));  // past its first frame
    state.counters["cpu_percent"] = CpuPercent(pid, kWaitSeconds);
  }
}
BENCHMARK(BM_WaitForKeyCpu)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ClockLoopCpu(benchmark::State& state) {
  for (auto _ : state) {
    TmuxPane pane(80, 25);
    const std::string stamps = pane.dir() + "/stamps";
    const pid_t pid = Start(pane, ORX_IDLE_CLOCK, stamps, ":");
    if (pid < 0) return state.SkipWithError("the program did not start");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    state.counters["cpu_percent"] = CpuPercent(pid, kWaitSeconds);
    // How late after the host's second the program saw its own second change.
    const std::vector<int64_t> lag_us = Stamps(stamps);
    if (lag_us.empty()) return state.SkipWithError("no second was seen to change");
    int64_t sum = 0;
    for (const int64_t v : lag_us) sum += v;
    state.counters["second_lag_us_mean"] =
        static_cast<double>(sum) / static_cast<double>(lag_us.size());
    state.counters["second_lag_us_max"] =
        static_cast<double>(*std::max_element(lag_us.begin(), lag_us.end()));
  }
}
BENCHMARK(BM_ClockLoopCpu)->Iterations(1)->Unit(benchmark::kSecond);

void BM_KeyLatency(benchmark::State& state) {
  for (auto _ : state) {
    TmuxPane pane(80, 25);
    const std::string stamps = pane.dir() + "/stamps";
    const pid_t pid = Start(pane, ORX_IDLE_KEY_WAIT, stamps, "waiting for keys");
    if (pid < 0) return state.SkipWithError("the program did not start");
    ControlClient control(pane.Display("#{socket_path}"));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::vector<double> latency_ms;
    for (int k = 0; k < kKeys; ++k) {
      const size_t before = Stamps(stamps).size();
      const uint64_t sent = pc::SystemMonotonicNs();
      control.Send("send-keys -t t -l a");
      std::vector<int64_t> got;
      const bool arrived = Eventually(
          [&] {
            got = Stamps(stamps);
            return got.size() > before;
          },
          5000);
      if (!arrived) return state.SkipWithError("a key did not arrive");
      latency_ms.push_back(static_cast<double>(got.back() - static_cast<int64_t>(sent)) / 1e6);
      // Long enough for the program to be fast asleep again before the next key.
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    std::sort(latency_ms.begin(), latency_ms.end());
    double sum = 0;
    for (const double v : latency_ms) sum += v;
    state.counters["latency_ms_mean"] = sum / static_cast<double>(latency_ms.size());
    state.counters["latency_ms_median"] = latency_ms[latency_ms.size() / 2];
    state.counters["latency_ms_max"] = latency_ms.back();
  }
}
BENCHMARK(BM_KeyLatency)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
