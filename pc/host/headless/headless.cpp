#include "headless.h"

#include "bus.h"
#include "clock.h"
#include "pc_keys.h"
#include "text_page.h"

namespace pc {
namespace {

// The monotonic clock moves this much at every reading, so that a loop timing itself on it
// (a wait for the retrace) ends.
constexpr uint64_t kMonotonicStepNs = 100'000;

}  // namespace

HeadlessHost::HeadlessHost(bool colour) : colour_(colour) { SetTime(1990, 3, 15, 12, 0, 0); }

void HeadlessHost::SetTime(const LocalTime& t) { now_us_ = MicrosFromLocal(t); }

void HeadlessHost::SetTime(int year, int month, int day, int hour, int minute, int second,
                           int hundredths) {
  LocalTime t;
  t.year = static_cast<int16_t>(year);
  t.month = static_cast<uint8_t>(month);
  t.day = static_cast<uint8_t>(day);
  t.hour = static_cast<uint8_t>(hour);
  t.minute = static_cast<uint8_t>(minute);
  t.second = static_cast<uint8_t>(second);
  t.hundredths = static_cast<uint8_t>(hundredths);
  SetTime(t);
}

void HeadlessHost::Key(uint16_t key_word, int64_t delay_us) {
  const int64_t after = script_.empty() ? now_us_ : std::max(now_us_, script_.back().due_us);
  script_.push_back({after + delay_us, key_word});
}

void HeadlessHost::Type(std::string_view text, int64_t delay_us) {
  for (const char c : text) {
    Key(keys::AsciiKeyWord(static_cast<uint8_t>(c)), delay_us);
    delay_us = 0;
  }
}

void HeadlessHost::SetStdin(std::string bytes) { stdin_.Set(std::move(bytes)); }

int64_t HeadlessHost::LocalMicros() {
  const int64_t t = now_us_;
  now_us_ += step_us_;
  return t;
}

uint64_t HeadlessHost::MonotonicNs() {
  mono_extra_ns_ += kMonotonicStepNs;
  return static_cast<uint64_t>(now_us_) * 1000u + mono_extra_ns_;
}

void HeadlessHost::Deliver(MachinePort& machine) {
  bool delivered = false;
  while (!script_.empty() && script_.front().due_us <= now_us_ &&
         machine.PushKey(script_.front().key_word)) {
    script_.pop_front();
    delivered = true;
  }
  if (delivered) spent_at_us_ = script_.empty() ? now_us_ : -1;
}

void HeadlessHost::CheckSpent(const MachinePort& machine) const {
  if (spent_at_us_ < 0 || !script_.empty() || stdin_.Ready()) return;
  if (now_us_ - spent_at_us_ <= kSpentScriptUs) return;
  machine.Fault("the script is spent, and the program has run " +
                std::to_string(kSpentScriptUs / 1'000'000) +
                " seconds past its last key without waiting for another");
}

void HeadlessHost::PollInput(MachinePort& machine) {
  Deliver(machine);
  CheckSpent(machine);
}

bool HeadlessHost::WaitInput(MachinePort& machine, uint64_t deadline_ns) {
  // The monotonic clock runs ahead of the local one by what its readings added; the wait
  // brings the local clock up to it, so that a deadline on the one is one on the other.
  now_us_ += static_cast<int64_t>(mono_extra_ns_ / 1000);
  mono_extra_ns_ %= 1000;
  // Waiting costs no real time: the clock jumps to the next key if it comes before the
  // deadline, and otherwise to the deadline.
  int64_t until_us = INT64_MAX;
  if (deadline_ns != kNoDeadline) {
    const uint64_t now_ns = static_cast<uint64_t>(now_us_) * 1000 + mono_extra_ns_;
    until_us = now_us_ + static_cast<int64_t>((WaitUntilNs(deadline_ns, now_ns) + 999) / 1000);
  }
  const bool more = !script_.empty();
  if (more) until_us = std::min(until_us, std::max(now_us_, script_.front().due_us));
  if (until_us != INT64_MAX) now_us_ = std::max(now_us_, until_us);
  Deliver(machine);
  CheckSpent(machine);
  return more;
}

void HeadlessHost::ScreenUpdate(MachinePort&, bool) { ++screen_updates_; }

void HeadlessHost::SpeakerTone(double frequency_hz) { tones_.push_back({now_us_, frequency_hz}); }

uint16_t HeadlessHost::Cell(int row, int col) const {
  return port_ != nullptr ? ShownPage(port_->memory()).Cell(row, col) : uint16_t{0};
}

std::string HeadlessHost::Row(int row) const {
  std::string text(kScreenMaxCols, ' ');
  for (int col = 0; col < kScreenMaxCols; ++col)
    text[static_cast<size_t>(col)] = static_cast<char>(bus::Lo(Cell(row, col)));
  return text;
}

std::string HeadlessHost::ScreenText() const {
  std::string text;
  for (int row = 0; row < kScreenRows; ++row) {
    std::string line = Row(row);
    line.erase(line.find_last_not_of(std::string(" \0", 2)) + 1);
    if (row > 0) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace pc
