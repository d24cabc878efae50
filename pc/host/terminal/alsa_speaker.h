// The PC speaker through the sound card: channel 2's square wave played on ALSA's default
// device (48 kHz, mono, 16-bit) by a thread of its own, so that the machine stays on one
// thread and is never held up by the device.
//
// The machine reports each change of tone with the time it happened; the thread places it
// in the stream a fixed lead after that time, so tone lengths come out exact whatever the
// thread's own timing. The stream is paced by the monotonic clock, not by the device: a
// device that takes samples as fast as they come (a file, the null device) still gets
// exactly real time's worth. Between tones silence is written; once a tone has ended and
// a short tail of silence is out, the stream is drained and the thread sleeps until the
// next tone. Tones start and end with a ramp of a millisecond, so they do not click.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace pc {

class AlsaSpeaker {
 public:
  enum class State { kOpening, kOpen, kFailed };

  AlsaSpeaker() = default;
  ~AlsaSpeaker() { Stop(); }
  AlsaSpeaker(const AlsaSpeaker&) = delete;
  AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

  // Starts the thread, which opens the device. The thread takes no signals but the faults
  // of its own instructions.
  void Start();
  // Ends a tone still sounding, plays what is queued and closes the device. Once.
  void Stop();

  // The speaker sounds `frequency_hz` (0: silence) from monotonic time `at_ns` on.
  void Tone(double frequency_hz, uint64_t at_ns);
  // kFailed once no device could be opened: tones are then not heard. A device opens or
  // fails within milliseconds; while it is still opening this waits for it, up to a bound
  // from Start, so that the first tone knows whether to ring the bell instead. A device that
  // takes longer counts as opening meanwhile.
  State state();

 private:
  struct Change {
    uint64_t at_ns;
    double frequency_hz;
  };

  void Run();

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Change> changes_;  // guarded by mutex_
  bool stopping_ = false;       // guarded by mutex_
  std::atomic<State> state_{State::kOpening};
  std::chrono::steady_clock::time_point open_by_{};
};

}  // namespace pc
