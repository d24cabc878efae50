#include "alsa_speaker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "clock.h"
#include "wav.h"

namespace {

// The changes of tone a beep makes, stamped ahead of time: the stream places each at its
// time, so the lengths in the file are exact whatever the thread's own timing.
TEST(AlsaSpeaker, PlacesEachChangeAtItsTime) {
  if (!std::filesystem::exists(wav::kSystemConfig)) GTEST_SKIP() << "no ALSA configuration";
  std::string dir = std::filesystem::temp_directory_path() / "orx-speaker-XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string path = dir + "/beep.wav";
  setenv("ALSA_CONFIG_PATH", wav::Config(dir, wav::FileDevice(path)).c_str(), 1);

  {
    pc::AlsaSpeaker speaker;
    speaker.Start();
    ASSERT_EQ(speaker.state(), pc::AlsaSpeaker::State::kOpen);
    // The first change lies well ahead, so that the stream has begun before it even when
    // the sound thread is slow to wake on a loaded machine.
    constexpr uint64_t kMs = 1'000'000;
    const uint64_t t = pc::SystemMonotonicNs() + 100 * kMs;
    speaker.Tone(600, t);
    speaker.Tone(0, t + 40 * kMs);
    speaker.Tone(1200, t + 70 * kMs);
    speaker.Tone(1500, t + 100 * kMs);  // a change of pitch without a pause
    speaker.Tone(0, t + 130 * kMs);
  }  // stopping plays what is queued

  const wav::Sound sound = wav::Read(path);
  std::filesystem::remove_all(dir);
  ASSERT_EQ(sound.rate, 48000);
  const std::vector<wav::Tone> tones = wav::Tones(sound);
  ASSERT_EQ(tones.size(), 2u);
  // Each edge is a millisecond's ramp, of which half the peak is half.
  EXPECT_NEAR(tones[0].ms(sound.rate), 40.0, 1.5);
  EXPECT_NEAR(tones[0].hz, 600.0, 3.0);
  EXPECT_NEAR(1000.0 * static_cast<double>(tones[1].first - tones[0].last) / sound.rate, 30.0, 1.5);
  EXPECT_NEAR(tones[1].ms(sound.rate), 60.0, 1.5);
}

}  // namespace
