#include "alsa_speaker.h"

#include <alsa/asoundlib.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <vector>

#include "arith.h"
#include "clock.h"
#include "screen_look.h"

namespace pc {
namespace {

constexpr unsigned kRateHz = 48000;
// A moderate level: a fifth of full scale, for a square wave, which sounds loud.
constexpr double kLevel = 0.2 * 32767;
// How far ahead of the clock the stream is written, and the step the thread wakes in:
// a tone is heard within the lead plus a step of the port write that starts it.
constexpr int64_t kLeadNs = int64_t{kSoundLeadMs} * 1'000'000;
constexpr int64_t kStepNs = 4'000'000;
// Silence written after a tone before the stream is drained, so that a tone that follows
// soon (a beep's two halves) needs no new start.
constexpr int64_t kTailNs = 60'000'000;
// The most the thread writes at once to catch up after it was held up; longer holds (the
// process stopped) start the stream afresh from the moment it goes on.
constexpr int64_t kCatchUpNs = 250'000'000;
// The device's buffer: room for the lead and a step, with enough over for a late wake-up.
constexpr unsigned kBufferUs = 60'000;
constexpr double kRampSamples = kRateHz / 1000.0;  // 1 ms
// Above this the speaker's tone is inaudible, and a sampled square wave only aliases.
constexpr double kHighestHz = 20000;
constexpr int kOpenWaitMs = 250;

int64_t FramesIn(int64_t ns) { return ns * kRateHz / 1'000'000'000; }
int64_t NsOf(int64_t frames) { return frames * 1'000'000'000 / kRateHz; }

// The area under a square wave of amplitude 1 from the start of its cycle to `phase`
// (in cycles); a whole cycle's is 0.
double Area(double phase) {
  const double t = phase - std::floor(phase);
  return t < 0.5 ? t : 1.0 - t;
}

// Channel 2's square wave. Each sample is the wave's mean over the sample's interval, so
// that edges between samples are not rounded to the nearest one and the pitch is exact.
struct SquareWave {
  double hz = 0;  // kept while the tone ramps down after the speaker went off
  bool on = false;
  double phase = 0;  // in cycles, 0 to 1
  double gain = 0;   // 0 to 1, ramped

  void Set(double frequency_hz) {
    on = frequency_hz > 0;
    if (!on) return;
    if (gain == 0) phase = 0;
    hz = frequency_hz;
  }
  bool Silent() const { return !on && gain == 0; }

  int16_t Next() {
    const double target = on ? 1.0 : 0.0;
    gain = gain < target ? std::min(target, gain + 1.0 / kRampSamples)
                         : std::max(target, gain - 1.0 / kRampSamples);
    if (gain == 0 || hz > kHighestHz) return 0;
    const double step = hz / kRateHz;
    const double mean = (Area(phase + step) - Area(phase)) / step;
    phase += step;
    phase -= std::floor(phase);
    return ToInt16(mean * gain * kLevel);
  }
};

// ALSA reports its failures on standard error, which is the user's terminal.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_t* OpenDevice() {
  snd_pcm_t* pcm = nullptr;
  // Opened without blocking, so that a busy device fails rather than waits.
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    return nullptr;
  }
  bool ok = snd_pcm_nonblock(pcm, 0) == 0 &&
            snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                               kRateHz, 1, kBufferUs) == 0;
  // The stream holds only the lead, never a full buffer: playing starts with the first
  // samples.
  snd_pcm_sw_params_t* sw = nullptr;
  if (ok && snd_pcm_sw_params_malloc(&sw) == 0) {
    ok = snd_pcm_sw_params_current(pcm, sw) == 0 &&
         snd_pcm_sw_params_set_start_threshold(pcm, sw, 1) == 0 && snd_pcm_sw_params(pcm, sw) == 0;
    snd_pcm_sw_params_free(sw);
  }
  if (!ok) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return pcm;
}

}  // namespace

void AlsaSpeaker::Start() {
  if (thread_.joinable()) return;
  // The terminal session's handlers must run on the machine's thread, which puts them off
  // while it writes a frame. A fault is the exception: it comes to the thread whose
  // instruction failed, and a blocked one ends the process at once, without the handler
  // that gives the terminal back.
  sigset_t all, old;
  sigfillset(&all);
  for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&all, fault);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  // The device opens while the program starts; the first tone waits for it if need be.
  open_by_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenWaitMs);
  thread_ = std::thread([this] { Run(); });
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

AlsaSpeaker::State AlsaSpeaker::state() {
  if (state_ == State::kOpening && thread_.joinable()) {
    std::unique_lock lock(mutex_);
    wake_.wait_until(lock, open_by_, [&] { return state_ != State::kOpening; });
  }
  return state_.load();
}

void AlsaSpeaker::Stop() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    changes_.push_back({SystemMonotonicNs(), 0});
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void AlsaSpeaker::Tone(double frequency_hz, uint64_t at_ns) {
  if (!thread_.joinable() || state_ == State::kFailed) return;
  {
    const std::lock_guard lock(mutex_);
    changes_.push_back({at_ns, frequency_hz});
  }
  wake_.notify_one();
}

void AlsaSpeaker::Run() {
  snd_lib_error_set_handler(Quiet);
  snd_pcm_t* pcm = OpenDevice();
  std::unique_lock lock(mutex_);
  state_ = pcm != nullptr ? State::kOpen : State::kFailed;
  wake_.notify_all();
  SquareWave wave;
  std::vector<int16_t> samples;
  while (pcm != nullptr) {
    wake_.wait(lock, [&] { return stopping_ || !changes_.empty(); });
    if (changes_.empty()) break;
    // A stream from now: frame n is due at start_ns + n / rate, and a change at time t
    // takes effect at the frame due at t plus the lead.
    snd_pcm_prepare(pcm);
    int64_t start_ns = static_cast<int64_t>(SystemMonotonicNs());
    int64_t written = 0;
    int64_t quiet_from = 0;
    for (;;) {
      const int64_t now_ns = static_cast<int64_t>(SystemMonotonicNs());
      // Back from a long stop (the process suspended): what was missed is not made up.
      if (NsOf(written) + kCatchUpNs < now_ns - start_ns) start_ns = now_ns - NsOf(written);
      const int64_t target = FramesIn(now_ns + kLeadNs - start_ns);
      samples.clear();
      for (int64_t n = written; n < target; ++n) {
        while (!changes_.empty() &&
               FramesIn(static_cast<int64_t>(changes_.front().at_ns) + kLeadNs - start_ns) <= n) {
          wave.Set(changes_.front().frequency_hz);
          changes_.pop_front();
        }
        samples.push_back(wave.Next());
        if (!wave.Silent()) quiet_from = n + 1;
      }
      lock.unlock();
      bool lost = false;
      for (size_t at = 0; at < samples.size() && pcm != nullptr;) {
        const snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + at, samples.size() - at);
        if (n >= 0) {
          at += static_cast<size_t>(n);
        } else if (snd_pcm_recover(pcm, static_cast<int>(n), 1) == 0) {
          lost = true;  // an underrun: the device went on without us
        } else {
          snd_pcm_close(pcm);
          pcm = nullptr;
        }
      }
      lock.lock();
      written = std::max(written, target);
      if (pcm == nullptr) break;
      // After an underrun the frames written so far are due now, not when they were.
      if (lost) start_ns = static_cast<int64_t>(SystemMonotonicNs()) - NsOf(written);
      if (wave.Silent() && changes_.empty() &&
          (stopping_ || NsOf(written - quiet_from) >= kTailNs)) {
        break;
      }
      const int64_t next_ns = start_ns + NsOf(written) - kLeadNs + kStepNs;
      const int64_t wait_ns = next_ns - static_cast<int64_t>(SystemMonotonicNs());
      if (wait_ns > 0) wake_.wait_for(lock, std::chrono::nanoseconds(wait_ns));
    }
    if (pcm == nullptr) break;
    lock.unlock();
    snd_pcm_drain(pcm);
    lock.lock();
  }
  if (pcm == nullptr) state_ = State::kFailed;
  lock.unlock();
  if (pcm != nullptr) snd_pcm_close(pcm);
  snd_config_update_free_global();  // ALSA's cached configuration, which it keeps for ever
}

}  // namespace pc
