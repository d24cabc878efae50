#include "web_host.h"

#include <emscripten.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "cp437.h"
#include "machine.h"  // RunResult
#include "screen_look.h"
#include "web_keys.h"

// The page's side in the worker (web/machine.js, which hands itself to the module as
// Module.orxPage) is reached through the module object; every function here is a few lines
// that hand values across and leave the work to the script.

// A 64-bit count from the page as two 32-bit halves: the module passes no 64-bit integers,
// and a double would need converting.
EM_JS(void, orx_js_local_us, (int32_t * out), {
  const us = Module.orxPage.localMicros();
  const high = Math.floor(us / 4294967296);
  HEAP32[out >> 2] = us - high * 4294967296;
  HEAP32[(out >> 2) + 1] = high;
});
EM_JS(void, orx_js_monotonic_ns, (int32_t * out), {
  const ns = Math.round(performance.now() * 1e6);
  const high = Math.floor(ns / 4294967296);
  HEAP32[out >> 2] = ns - high * 4294967296;
  HEAP32[(out >> 2) + 1] = high;
});
// The next queued key: its code and typed character into `code` and `key` (zero-terminated,
// at most `size` bytes each), its modifiers returned; -1 when the queue is empty.
EM_JS(int, orx_js_take_key, (char* code, char* key, int size), {
  const next = Module.orxPage.takeKey();
  if (!next) return -1;
  stringToUTF8(next.code, code, size);
  stringToUTF8(next.key, key, size);
  return next.mods;
});
// Sleeps until a key is queued or `wait_ms` has passed; below 0, until a key. The
// program's stack unwinds meanwhile.
EM_ASYNC_JS(void, orx_js_sleep, (double wait_ms), { await Module.orxPage.sleep(wait_ms); });
EM_JS(void, orx_js_screen,
      (const uint16_t* cells, int count, int cursor_row, int cursor_col, int cursor_type, int mono,
       int now),
      {
        Module.orxPage.screen(HEAPU16.subarray(cells >> 1, (cells >> 1) + count), cursor_row,
                              cursor_col, cursor_type, mono, now);
      });
EM_JS(void, orx_js_tone, (double frequency_hz), { Module.orxPage.tone(frequency_hz); });
EM_JS(void, orx_js_ended, (int status, const char* fault),
      { Module.orxPage.ended(status, UTF8ToString(fault)); });
EM_JS(int, orx_js_mono, (), { return Module.orxPage.mono ? 1 : 0; });
// The page's text of the screen shows each code as the terminal host does.
EM_JS(void, orx_js_charset, (const uint32_t* codes),
      { Module.orxPage.charset(HEAPU32.slice(codes >> 2, (codes >> 2) + 256)); });
// The bytes the page's link gives as redirected standard input: their count (-1 for none),
// then the bytes themselves.
EM_JS(int, orx_js_stdin_size, (), {
  const bytes = Module.orxPage.stdin;
  return bytes ? bytes.length : -1;
});
EM_JS(void, orx_js_stdin_copy, (char* out), { HEAPU8.set(Module.orxPage.stdin, out); });

namespace pc {
namespace {

int64_t Joined(const int32_t (&halves)[2]) {
  return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(halves[1])) << 32 |
                              static_cast<uint32_t>(halves[0]));
}

// A program that runs this long without waiting (a busy wait on the clock, a tone's
// length) is given a yield when it next looks at the clock or polls, so that the page
// draws its frames and takes its keys meanwhile.
constexpr uint64_t kLongestRunNs = 10'000'000;

constexpr std::array<uint32_t, 256> kCodePoints = [] {
  std::array<uint32_t, 256> out{};
  for (size_t c = 0; c < out.size(); ++c) out[c] = cp437::kTable[c].unicode;
  return out;
}();

uint64_t PageNowNs() {
  int32_t halves[2] = {};
  orx_js_monotonic_ns(halves);
  return static_cast<uint64_t>(Joined(halves));
}

}  // namespace

bool WebPageMono() { return orx_js_mono() != 0; }

WebHost::WebHost(bool colour) : colour_(colour) {
  orx_js_charset(kCodePoints.data());
  const int size = orx_js_stdin_size();
  if (size < 0) return;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (size > 0) orx_js_stdin_copy(bytes.data());
  stdin_.Set(std::move(bytes));
}

int64_t WebHost::LocalMicros() {
  int32_t halves[2] = {};
  orx_js_local_us(halves);
  return Joined(halves);
}

// The clock is where a busy wait looks; the monotonic one is read first (and the local one
// right after it), so that a yield here leaves the two readings of one moment together.
uint64_t WebHost::MonotonicNs() {
  if (port_ != nullptr) YieldIfLong(*port_);
  return PageNowNs();
}

void WebHost::YieldIfLong(MachinePort& machine) {
  if (PageNowNs() - resumed_ns_ < kLongestRunNs) return;
  PostScreen(machine, false);
  orx_js_sleep(0);
  resumed_ns_ = PageNowNs();
}

bool WebHost::TakeKeys(MachinePort& machine) {
  constexpr int kSize = 32;
  char code[kSize];
  char key[kSize];
  bool any = false;
  for (int mods; (mods = orx_js_take_key(code, key, kSize)) >= 0;) {
    const uint16_t word = keys::WebKeyWord(code, key, static_cast<unsigned>(mods));
    // A key the PC has no word for is dropped; a full buffer refuses one, as the BIOS does.
    if (word != 0) any = machine.PushKey(word) || any;
  }
  if (any) machine.InputArrived();
  return any;
}

void WebHost::PollInput(MachinePort& machine) {
  YieldIfLong(machine);
  TakeKeys(machine);
}

bool WebHost::WaitInput(MachinePort& machine, uint64_t deadline_ns) {
  PostScreen(machine, true);
  for (;;) {
    if (TakeKeys(machine)) break;
    const uint64_t now_ns = PageNowNs();
    if (deadline_ns != kNoDeadline && now_ns >= deadline_ns) break;
    const double wait_ms =
        deadline_ns == kNoDeadline ? -1.0 : static_cast<double>(deadline_ns - now_ns) / 1e6;
    orx_js_sleep(wait_ms);
  }
  resumed_ns_ = PageNowNs();
  // The keyboard never goes away while the page is open.
  return true;
}

void WebHost::PostScreen(MachinePort& machine, bool now) {
  ReadScreen(machine.memory(), screen_);
  const bool same = posted_once_ && screen_.cells == posted_.cells &&
                    screen_.cursor_row == posted_.cursor_row &&
                    screen_.cursor_col == posted_.cursor_col &&
                    screen_.cursor_type == posted_.cursor_type && screen_.mode == posted_.mode;
  if (same && !now) return;
  if (!same) {
    posted_ = screen_;
    posted_once_ = true;
  }
  // A cursor off the screen or in a graphics mode is not shown.
  const bool shown = ScreenCursorLook(posted_) != CursorLook::kHidden;
  static_assert(std::tuple_size_v<decltype(posted_.cells)> == kScreenCells);
  orx_js_screen(posted_.cells.data(), kScreenCells, posted_.cursor_row, posted_.cursor_col,
                shown ? posted_.cursor_type : 0x2000, posted_.mono() ? 1 : 0, now ? 1 : 0);
}

// Between the passes of a program that runs on, the worker's script draws at its next
// animation frame; before a wait it draws at once, so that the screen a key or a second
// brought is on the view before the next frame.
void WebHost::ScreenUpdate(MachinePort& machine, bool now) { PostScreen(machine, now); }

void WebHost::SpeakerTone(double frequency_hz) { orx_js_tone(frequency_hz); }

void WebHost::Ended(const RunResult& result) { orx_js_ended(result.status, result.fault.c_str()); }

}  // namespace pc
