// A fresh machine with the window system running and one window current, 3 rows by 20
// columns at screen row 5, column 10, for fields to be shown and edited in.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "attr.h"
#include "attr_state.h"
#include "bios_data.h"
#include "fld.h"
#include "fld_state.h"
#include "kb_state.h"
#include "machine_fixture.h"
#include "memory_map.h"
#include "speaker.h"
#include "trapped.h"
#include "win.h"
#include "win_state.h"

// Key words as the keyboard BIOS gives them.
namespace kw {
inline constexpr uint16_t kBackspace = 0x0E08;
inline constexpr uint16_t kEnter = 0x1C0D;
inline constexpr uint16_t kEsc = 0x011B;
inline constexpr uint16_t kLeft = 0x4B00;
inline constexpr uint16_t kRight = 0x4D00;
inline constexpr uint16_t kUp = 0x4800;
inline constexpr uint16_t kIns = 0x5200;
inline constexpr uint16_t kDel = 0x5300;
inline constexpr uint16_t kF1 = 0x3B00;
inline constexpr uint16_t kCtrlA = 0x1E01;
inline constexpr uint16_t kCtrlB = 0x3002;
}  // namespace kw

inline constexpr int kWinRow = 5;
inline constexpr int kWinCol = 10;
inline constexpr int16_t kWinWidth = 20;
inline constexpr uint16_t kDisplayAttr = 0x1F;
inline constexpr uint16_t kEditAttr = 0x70;

inline pc::HeadlessHost* fixture_host = nullptr;

// A field test that waits for a key its script does not hold would spin for ever.
inline void NoKeyCanCome() {
  constexpr uint16_t kBda = pc::map::kBiosDataSeg;
  if (fixture_host->keys_pending() == 0 &&
      bus::Peek16(kBda, pc::bda::kKeyHead) == bus::Peek16(kBda, pc::bda::kKeyTail)) {
    std::fputs("the edit waits for a key the test did not script\n", stderr);
    std::_Exit(3);
  }
}

// The Insert lock in the BIOS's shift flags, as the keyboard leaves it after an Ins.
inline void SetInsertLock(bool on) {
  constexpr uint16_t kBda = pc::map::kBiosDataSeg;
  const uint8_t flags = bus::Peek8(kBda, pc::bda::kShiftFlags);
  constexpr auto kLock = static_cast<uint8_t>(KbInsertLock);
  bus::Poke8(kBda, pc::bda::kShiftFlags, static_cast<uint8_t>(on ? flags | kLock : flags & ~kLock));
}

// The field's text moved into a buffer of exactly capacity + 1 bytes inside a guard area,
// so that an edit writing past the capacity shows; the field gets its own buffer back, with
// the text, when the guard goes.
class GuardedText {
 public:
  explicit GuardedText(Field* f) : field_(f), own_(f->text) {
    area_.fill(kFill);
    if (Size() > kMost) throw std::length_error("a field wider than the guard area");
    std::memcpy(area_.data() + kGuard, own_, Size());
    f->text = area_.data() + kGuard;
  }
  ~GuardedText() {
    std::memcpy(own_, field_->text, Size());
    field_->text = own_;
  }
  GuardedText(const GuardedText&) = delete;
  GuardedText& operator=(const GuardedText&) = delete;

  bool Intact() const {
    for (size_t i = 0; i < area_.size(); ++i) {
      if ((i < kGuard || i >= kGuard + Size()) && area_[i] != kFill) return false;
    }
    return true;
  }

 private:
  static constexpr size_t kGuard = 16, kMost = 128;
  static constexpr char kFill = '\x7E';
  size_t Size() const { return size_t{field_->capacity} + 1; }
  Field* field_;
  char* own_;
  std::array<char, kMost + 2 * kGuard> area_;
};

class FldTest : public MachineTest {
 protected:
  void SetUp() override {
    fixture_host = &host;
    KbSetIdle1(0, NoKeyCanCome);
    // As after the program's first read found standard input empty: keys come from the BIOS
    // with their scan codes, where DOS would give the grey keys as plain characters.
    KbSetFetch(KbReadBios, KbReadyBios);
    ASSERT_EQ(WinSysInit(), 0);
    AttrSetPc(1, kDisplayAttr);
    AttrSetPc(2, kEditAttr);
    window = WinCreate(kWinRow, kWinCol, 3, kWinWidth, 0);
    ASSERT_NE(window, nullptr);
    WinShow(window);
    WinSelect(window);
  }
  void TearDown() override {
    WinSysTerm();
    WinResetState();
    FldResetState();
    KbResetState();
    AttrResetState();
  }

  void Keys(std::initializer_list<uint16_t> words) {
    for (const uint16_t w : words) host.Key(w);
  }

  // The characters the screen shows from (row, col) of the window.
  std::string Shown(int row, int col, int count) const {
    return host.Row(kWinRow + row)
        .substr(static_cast<size_t>(kWinCol + col), static_cast<size_t>(count));
  }
  uint16_t AttrAt(int row, int col) const {
    return static_cast<uint16_t>(host.Cell(kWinRow + row, kWinCol + col) >> 8);
  }

  // SyBeep's tone is the nominal 600, divisor 2218.
  int Beeps() const {
    int n = 0;
    for (const auto& t : host.tones()) n += std::fabs(t.frequency_hz - pc::kPitHz / 2218) < 1e-6;
    return n;
  }

  Window* window = nullptr;
};
