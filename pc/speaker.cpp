/*
 * Turns the program's writes to ports 43h, 42h and 61h into tones on the host. Control picks the
 * byte order, Count assembles the divisor, and both Count and port 61h end in Update, which
 * reports only changes of pitch.
 */
#include "speaker.h"

#include "machine.h"

namespace pc {
namespace {

constexpr uint8_t kGate = 0x01;
constexpr uint8_t kSpeakerData = 0x02;

}  // namespace

Speaker::Speaker(Machine& machine) : machine_(machine) {
  machine_.MapPort(0x43, nullptr, [this](uint8_t v) { Control(v); });
  machine_.MapPort(0x42, nullptr, [this](uint8_t v) { Count(v); });
  machine_.MapPort(
      0x61, [this] { return port61_; },
      [this](uint8_t v) {
        port61_ = v;
        Update();
      });
}

void Speaker::Control(uint8_t value) {
  // Bits 7-6 select the channel; only channel 2 drives the speaker. A latch command
  // (access 0) changes nothing here.
  if ((value >> 6) != 2) return;
  const uint8_t access = (value >> 4) & 3;
  if (access == 0) return;
  access_ = access;
  high_next_ = access == 2;
}

void Speaker::Count(uint8_t value) {
  if (high_next_) {
    // With access 3 the low byte is already in place: A9h then 04h gives 04A9h, 1193, about 1000
    // Hz.
    divisor_ = static_cast<uint16_t>(value << 8 | (access_ == 2 ? 0 : divisor_ & 0xFF));
    high_next_ = false;
  } else {
    divisor_ = access_ == 1 ? value : static_cast<uint16_t>((divisor_ & 0xFF00) | value);
    high_next_ = access_ == 3;
  }
  Update();
}

void Speaker::Update() {
  // Both bits must be set; either one clear means silence.
  const bool on = (port61_ & (kGate | kSpeakerData)) == (kGate | kSpeakerData);
  // A count of 0 stands for 65536.
  const double hz = on ? kPitHz / (divisor_ == 0 ? 65536.0 : divisor_) : 0.0;
  if (hz == sounding_hz_) return;
  sounding_hz_ = hz;
  machine_.host().SpeakerTone(hz);
}

// Port and divisor stay as they were, so a later Update can start the tone again.
void Speaker::Silence() {
  if (sounding_hz_ == 0) return;
  sounding_hz_ = 0;
  machine_.host().SpeakerTone(0);
}

}  // namespace pc
