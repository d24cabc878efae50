// Sound for the speaker tests: ALSA's default device routed by ALSA's own configuration to
// a WAV file, and the tones read back from it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace wav {

inline constexpr const char* kSystemConfig = "/usr/share/alsa/alsa.conf";

// A configuration file in `dir` that reads the system's, then makes `device` the default;
// its path, for ALSA_CONFIG_PATH.
inline std::string Config(const std::string& dir, const std::string& device) {
  const std::string path = dir + "/asound.conf";
  std::ofstream(path) << "<" << kSystemConfig << ">\npcm.!default " << device << "\n";
  return path;
}

// The default device as a WAV file at `path`, fed from the null device, which takes samples
// as fast as they come.
inline std::string FileDevice(const std::string& path) {
  return "{ type file; slave.pcm \"null\"; file \"" + path + "\"; format \"wav\" }";
}

struct Sound {
  int rate = 0, channels = 0;
  std::vector<int16_t> samples;  // 16-bit, as they are
};

// The header's sizes are not relied on: the samples run to the end of the file.
inline Sound Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string w = s.str();
  Sound sound;
  if (w.size() < 44 || w.compare(0, 4, "RIFF") != 0) return sound;
  const auto u16 = [&](size_t at) {
    return static_cast<int>(static_cast<uint8_t>(w[at]) | static_cast<uint8_t>(w[at + 1]) << 8);
  };
  const size_t fmt = w.find("fmt ");
  const size_t data = w.find("data");
  if (fmt == std::string::npos || data == std::string::npos) return sound;
  sound.channels = u16(fmt + 10);
  sound.rate = u16(fmt + 12) | u16(fmt + 14) << 16;
  for (size_t at = data + 8; at + 1 < w.size(); at += 2) {
    sound.samples.push_back(static_cast<int16_t>(u16(at)));
  }
  return sound;
}

struct Tone {
  size_t first = 0, last = 0;  // samples at half the peak or more, first and last
  double hz = 0;               // from the sign changes, first to last
  double ms(int rate) const { return 1000.0 * static_cast<double>(last - first) / rate; }
};

// The tones: runs of samples at half the peak or more, joined across the few samples
// around each of the wave's edges. Pitch by counting zero crossings, which spectral
// estimates misread for a square wave.
inline std::vector<Tone> Tones(const Sound& sound) {
  const std::vector<int16_t>& s = sound.samples;
  int peak = 0;
  for (const int16_t v : s) peak = std::max(peak, std::abs(int{v}));
  std::vector<Tone> tones;
  const size_t join = static_cast<size_t>(sound.rate / 500);  // 2 ms
  for (size_t i = 0; i < s.size() && peak > 0; ++i) {
    if (std::abs(int{s[i]}) * 2 < peak) continue;
    if (tones.empty() || i > tones.back().last + join) tones.push_back({i, i, 0});
    tones.back().last = i;
  }
  for (Tone& t : tones) {
    size_t crossings = 0, first = 0, last = 0;
    for (size_t i = t.first; i < t.last; ++i) {
      if ((s[i] >= 0) == (s[i + 1] >= 0)) continue;
      if (crossings++ == 0) first = i;
      last = i;
    }
    if (crossings > 2) {
      t.hz =
          static_cast<double>(crossings - 1) / 2 / (static_cast<double>(last - first) / sound.rate);
    }
  }
  return tones;
}

}  // namespace wav
