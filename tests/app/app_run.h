// The whole program on the headless host, in a child process of its own: one process per
// scenario, so that the program's globals start afresh every time.
//
// A scenario's keys come from the host's script. Among them, the snapshot key (Alt-Z, which
// the program never uses) copies the screen, characters and attributes, when it reaches the
// keyboard buffer, and never reaches the program; so a scenario looks at the screen wherever
// the program reads or polls for a key and still ends with the orderly exit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "headless.h"

namespace app_test {

// BIOS key words (scan code high, character low).
inline constexpr uint16_t kF1 = 0x3B00, kF2 = 0x3C00, kF10 = 0x4400, kUp = 0x4800;
inline constexpr uint16_t kRight = 0x4D00, kIns = 0x5200;
inline constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kSnapshot = 0x2C00;

// The speaker's pitch for the nominal frequencies the program asks for: the sound layer
// divides 1331000 by them, the timer counts at 1193182 Hz.
inline constexpr double kMenuToneHz = 1193182.0 / (1331000 / 1000);
inline constexpr double kBeepHz = 1193182.0 / (1331000 / 600);

struct Screen {
  std::vector<uint16_t> cells;  // 25 x 80, row by row

  uint16_t Cell(int row, int col) const { return cells[static_cast<size_t>(row * 80 + col)]; }
  uint8_t Attr(int row, int col) const { return static_cast<uint8_t>(Cell(row, col) >> 8); }
  // count characters of a row from col, code page 437 bytes as they are.
  std::string Text(int row, int col, int count) const;
  std::string Row(int row) const { return Text(row, 0, 80); }
  std::string All() const;   // 25 rows, trailing blanks cut, joined with '\n'
  std::string Utf8() const;  // All() with code page 437 shown as Unicode
  // The first row holding text, from row on; -1 if none.
  int Find(const std::string& text) const;
};

struct AppRun {
  int status = -1;
  std::string fault;
  std::string err;
  Screen final_screen;
  // The screen when the exit's message first stood on it (seen only with output through
  // the BIOS, which reports every call); no cells if it never did.
  Screen exit_screen;
  std::vector<Screen> shots;  // one per snapshot key, in order
  std::vector<double> tones;  // the speaker's frequencies in order, 0 for silence
  std::vector<uint16_t> probes;
  uint16_t cursor_type = 0;  // the BIOS cursor shape and position when the run ended
  uint16_t cursor_pos = 0;   // row high, column low

  // Tones of about this frequency that started.
  int TonesOf(double frequency_hz) const;
};

struct AppScript {
  std::vector<std::string> words = {"8", "149.62", "0"};
  bool colour = true;
  std::function<void(pc::HeadlessHost&)> script;
  // Runs on every key the program reads (before it sees it), for probes; records with Probe.
  std::function<void(uint16_t key_code)> on_key;
};

AppRun RunApp(const AppScript& run);
void Probe(uint16_t value);

// Script helpers. Keys come a second apart unless said otherwise, so that each arrives
// after the flush that precedes the state it is meant for.
inline constexpr int64_t kGap = 1'000'000;
void Snapshot(pc::HeadlessHost& host, int64_t delay_us = kGap);
void Exit(pc::HeadlessHost& host);  // F10, then 'y'

}  // namespace app_test
