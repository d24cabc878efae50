// Draws the PC's screen on a terminal by difference: it keeps what the terminal was last
// sent, and each frame sends only the cells that changed since, moving the cursor only
// where the next cell is not where the last one left it and changing only the attributes
// that differ from those in force. The caller sends each frame's bytes in one write.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "cell_style.h"
#include "screen_state.h"
#include "term_caps.h"

namespace pc {

class ScreenWriter {
 public:
  ScreenWriter(const TermCaps& caps, Palette palette);

  // The terminal's size; a change forgets what it shows.
  void SetTerminalSize(int rows, int cols);
  bool Fits(const ScreenState& screen) const {
    return term_rows_ >= kScreenRows && term_cols_ >= screen.cols;
  }

  // The terminal shows something unknown (it was just set up, resumed or resized): the
  // next frame clears it and draws every cell.
  void Invalidate();

  // Appends the bytes that make the terminal show `screen` and its cursor. The screen must
  // fit the terminal. Only the cells of `rows` are looked at, the others being as the last
  // frame had them, unless the terminal's contents are unknown.
  void Frame(const ScreenState& screen, std::string& out, ScreenRows rows = kAllRows);

  // Appends the bytes that show `text` alone on the first row of a terminal too small for
  // the screen, unless it shows that already. The next frame repaints everything.
  void Notice(std::string_view text, std::string& out);

  // A cursor shape was sent; the terminal's own must be put back on the way out.
  bool shaped_cursor() const { return shaped_; }

  // The terminal announced synchronized output (DEC private mode 2026): each frame is
  // wrapped in it, so that the terminal shows it whole.
  void SetSynchronized(bool on) { synchronized_ = on; }
  // The terminal draws box characters two columns wide: every glyph goes out as its ASCII
  // stand-in, the lines too.
  void SetAsciiGlyphs(bool on) {
    ascii_ = on;
    Invalidate();
  }
  bool ascii_glyphs() const { return ascii_ || !caps_.utf8; }

 private:
  enum class Mode : uint8_t { kUnknown, kOff, kOn };

  void Reset(std::string& out);
  void MoveTo(int row, int col, std::string& out);
  void SetPen(CellStyle want, std::string& out);
  void PutGlyph(uint8_t code, bool hidden, std::string& out);
  void PutCell(int row, int col, uint16_t cell, Palette palette, std::string& out);
  void PutLastCell(int row, int col, const ScreenState& screen, Palette palette, std::string& out);
  void SetLineMode(Mode mode, std::string& out);
  void PlaceCursor(const ScreenState& screen, std::string& out);
  void ParkCursor(const ScreenState& screen, std::string& out);

  const TermCaps& caps_;
  const Palette palette_;
  // The colour strings by ANSI number: the terminal's own or the adapter's exact ones.
  const std::array<std::string, 16>& fg_;
  const std::array<std::string, 8>& bg_;
  bool sgr0_ends_line_mode_;
  bool synchronized_ = false;
  bool ascii_ = false;
  int term_rows_ = kScreenRows, term_cols_ = kScreenMaxCols;

  // What the terminal shows.
  bool valid_ = false;
  std::array<uint16_t, kScreenRows * kScreenMaxCols> shown_{};
  Palette shown_palette_ = Palette::kMono;
  std::string notice_;
  bool notice_shown_ = false;
  CellStyle pen_;
  bool pen_known_ = false;
  Mode line_mode_ = Mode::kUnknown;
  int row_ = 0, col_ = 0;
  bool pos_known_ = false;
  Mode cursor_visible_ = Mode::kUnknown;
  CursorLook cursor_shape_ = CursorLook::kHidden;  // kHidden: none sent yet
  bool shaped_ = false;
};

// The bytes that give the terminal to the program and those that give it back, for the
// terminal session (which sends them from signal handlers too). `shape_reset` goes between
// the two halves of the restore once the program has shaped the cursor.
struct SessionBytes {
  std::string setup, restore_head, shape_reset, restore_tail;
};
SessionBytes SessionBytesOf(const TermCaps& caps, std::string_view title);

}  // namespace pc
