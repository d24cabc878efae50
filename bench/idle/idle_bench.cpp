// The virtual PC waiting in a real terminal. The small idle programs of tests/support run in a
// tmux pane: one waits in KbGetKey, one polls the keyboard and the DOS clock like a clock.
// Measured: the CPU they use per second of waiting (the kernel's count of the process's
// CPU time, to the nanosecond), the time from tmux sending a key to KbGetKey returning it
// (keys go through a control-mode client, so no tmux process starts in between), and how
// far into the host's second the clock program sees its seconds change, and the CPU and the
// length of the menu's tone (a busy wait on the DOS clock).
//
// Targets: waiting for a key at most 0.01 % of one core, the clock loop below 0.03 %, a key
// in below 5 ms, a tone at most 1 ms of CPU and as long as the clock makes it (the five
// hundredths end on the first tick past them: 55 to 110 ms). For scale, the CPU of a process that
// only wakes at every timer tick. Each benchmark runs once (the waits are seconds long); the
// figures are its counters.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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

// One of the idle programs in a pane of its own, in place of the pane's shell, writing its
// stamps into the pane's scratch directory. `pid` is its process id once it shows `ready`
// and has had a second to settle past its first frames; -1 when it does not start.
struct IdleRun {
  IdleRun(const char* program, const std::string& ready) {
    pane.Type(std::string("exec env LC_ALL=C.UTF-8 ") + program + " " + stamps);
    pane.Keys({"Enter"});
    if (!pane.WaitForText(ready)) return;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    pid = static_cast<pid_t>(std::stoi(pane.Display("#{pane_pid}")));
  }
  TmuxPane pane{80, 25};
  std::string stamps = pane.dir() + "/stamps";
  pid_t pid = -1;
};

// Mean, median and largest of `values` as counters name_mean, name_median and name_max.
void Report(benchmark::State& state, const std::string& name, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  double sum = 0;
  for (const double v : values) sum += v;
  state.counters[name + "_mean"] = sum / static_cast<double>(values.size());
  state.counters[name + "_median"] = values[values.size() / 2];
  state.counters[name + "_max"] = values.back();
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
    const IdleRun run(ORX_IDLE_KEY_WAIT, "waiting for keys");
    if (run.pid < 0) return state.SkipWithError("the program did not start");
    state.counters["cpu_percent"] = CpuPercent(run.pid, kWaitSeconds);
  }
}
BENCHMARK(BM_WaitForKeyCpu)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ClockLoopCpu(benchmark::State& state) {
  for (auto _ : state) {
    const IdleRun run(ORX_IDLE_CLOCK, ":");
    if (run.pid < 0) return state.SkipWithError("the program did not start");
    state.counters["cpu_percent"] = CpuPercent(run.pid, kWaitSeconds);
    // How late after the host's second the program saw its own second change.
    const std::vector<int64_t> lag_us = Stamps(run.stamps);
    if (lag_us.empty()) return state.SkipWithError("no second was seen to change");
    Report(state, "second_lag_us", std::vector<double>(lag_us.begin(), lag_us.end()));
  }
}
BENCHMARK(BM_ClockLoopCpu)->Iterations(1)->Unit(benchmark::kSecond);

// The floor for the clock loop on this machine: a process that does nothing but wake at
// every timer tick, 1193182 / 65536 times a second, as a program reading the clock must.
void BM_TickWakeFloorCpu(benchmark::State& state) {
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      const timespec tick{0, 54'925'439};
      for (;;) ppoll(nullptr, 0, &tick, nullptr);
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    state.counters["cpu_percent"] = CpuPercent(pid, kWaitSeconds);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}
BENCHMARK(BM_TickWakeFloorCpu)->Iterations(1)->Unit(benchmark::kSecond);

void BM_KeyLatency(benchmark::State& state) {
  for (auto _ : state) {
    IdleRun run(ORX_IDLE_KEY_WAIT, "waiting for keys");
    if (run.pid < 0) return state.SkipWithError("the program did not start");
    ControlClient control(run.pane.Display("#{socket_path}"));
    std::vector<double> latency_ms;
    for (int k = 0; k < kKeys; ++k) {
      const size_t before = Stamps(run.stamps).size();
      const uint64_t sent = pc::SystemMonotonicNs();
      control.Send("send-keys -t t -l a");
      std::vector<int64_t> got;
      const bool arrived = Eventually(
          [&] {
            got = Stamps(run.stamps);
            return got.size() > before;
          },
          5000);
      if (!arrived) return state.SkipWithError("a key did not arrive");
      latency_ms.push_back(static_cast<double>(got.back() - static_cast<int64_t>(sent)) / 1e6);
      // Long enough for the program to be fast asleep again before the next key.
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    Report(state, "latency_ms", latency_ms);
  }
}
BENCHMARK(BM_KeyLatency)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ToneCpuAndLength(benchmark::State& state) {
  for (auto _ : state) {
    IdleRun run(ORX_IDLE_TONE, "tones");
    if (run.pid < 0) return state.SkipWithError("the program did not start");
    ControlClient control(run.pane.Display("#{socket_path}"));
    const int64_t cpu0 = CpuNs(run.pid);
    for (int k = 0; k < kKeys; ++k) {
      const size_t before = Stamps(run.stamps).size();
      control.Send("send-keys -t t -l a");
      if (!Eventually([&] { return Stamps(run.stamps).size() > before; }, 5000)) {
        return state.SkipWithError("a tone did not end");
      }
    }
    const int64_t cpu1 = CpuNs(run.pid);
    state.counters["cpu_ms_per_tone"] = static_cast<double>(cpu1 - cpu0) / 1e6 / kKeys;
    const std::vector<int64_t> us = Stamps(run.stamps);
    std::vector<double> ms;
    for (const int64_t v : us) ms.push_back(static_cast<double>(v) / 1000);
    Report(state, "tone_ms", ms);
  }
}
BENCHMARK(BM_ToneCpuAndLength)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
