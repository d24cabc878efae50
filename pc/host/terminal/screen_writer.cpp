#include "screen_writer.h"

#include <algorithm>

#include "cp437.h"

namespace pc {
namespace {

// DEC private mode 2026, synchronized output: the terminal holds what arrives between
// set and reset and shows it at once.
constexpr std::string_view kSyncBegin = "\x1B[?2026h";
constexpr std::string_view kSyncEnd = "\x1B[?2026l";

}  // namespace

ScreenWriter::ScreenWriter(const TermCaps& caps, Palette palette)
    : caps_(caps),
      palette_(palette),
      fg_(palette == Palette::kExact ? caps.exact_fg : caps.fg),
      bg_(palette == Palette::kExact ? caps.exact_bg : caps.bg),
      sgr0_ends_line_mode_(!caps.line_off.empty() &&
                           caps.sgr0.find(caps.line_off) != std::string::npos) {}

void ScreenWriter::SetTerminalSize(int rows, int cols) {
  if (rows == term_rows_ && cols == term_cols_) return;
  term_rows_ = rows;
  term_cols_ = cols;
  Invalidate();
}

void ScreenWriter::Invalidate() {
  valid_ = false;
  notice_shown_ = false;
  pen_known_ = false;
  pos_known_ = false;
  line_mode_ = Mode::kUnknown;
  cursor_visible_ = Mode::kUnknown;
  cursor_shape_ = CursorLook::kHidden;
}

// Attributes off, then a cleared screen in the terminal's own colours (a terminal that
// erases with the current background would otherwise keep the last cell's).
void ScreenWriter::Reset(std::string& out) {
  pen_known_ = false;
  SetPen(CellStyle{}, out);
  out += caps_.clear;
  pos_known_ = false;
}

void ScreenWriter::MoveTo(int row, int col, std::string& out) {
  if (pos_known_ && row == row_ && col == col_) return;
  out += caps_.MoveTo(row, col);
  row_ = row;
  col_ = col;
  pos_known_ = true;
}

// Turning one attribute off takes sgr0, which turns them all off, so only a change that
// needs one sends it; otherwise only what is added or recoloured is sent.
void ScreenWriter::SetPen(CellStyle want, std::string& out) {
  want.hidden = false;
  if (pen_known_ && want == pen_) return;
  const CellStyle& cur = pen_;
  const bool reset = !pen_known_ || (cur.bold && !want.bold) || (cur.blink && !want.blink) ||
                     (cur.underline && !want.underline) || (cur.reverse && !want.reverse) ||
                     (cur.fg >= 0 && want.fg < 0) || (cur.bg >= 0 && want.bg < 0);
  if (reset) {
    out += caps_.sgr0;
    pen_ = CellStyle{};
    pen_known_ = true;
    if (sgr0_ends_line_mode_) line_mode_ = Mode::kOff;
  }
  if (want.bold && !pen_.bold) out += caps_.bold;
  if (want.blink && !pen_.blink) out += caps_.blink;
  if (want.underline && !pen_.underline) out += caps_.underline;
  if (want.reverse && !pen_.reverse) out += caps_.reverse;
  if (want.fg >= 0 && want.fg != pen_.fg) out += fg_[static_cast<uint8_t>(want.fg)];
  if (want.bg >= 0 && want.bg != pen_.bg) out += bg_[static_cast<uint8_t>(want.bg)];
  pen_ = want;
}

void ScreenWriter::SetLineMode(Mode mode, std::string& out) {
  if (line_mode_ == mode) return;
  out += mode == Mode::kOn ? caps_.line_on : caps_.line_off;
  line_mode_ = mode;
}

// Only bytes of the code page table reach the terminal as text: printable UTF-8, a
// line-drawing byte the terminal's acsc named, or a printable ASCII stand-in.
void ScreenWriter::PutGlyph(uint8_t code, bool hidden, std::string& out) {
  if (hidden) code = ' ';
  if (caps_.utf8 && !ascii_) {
    out += cp437::ToUtf8(code);
  } else {
    const cp437::Glyph& glyph = cp437::kTable[code];
    const char line =
        glyph.line != 0 && !ascii_ ? caps_.line_chars[static_cast<uint8_t>(glyph.line)] : '\0';
    if (line != 0) {
      SetLineMode(Mode::kOn, out);
      out += line;
    } else {
      SetLineMode(Mode::kOff, out);
      out += glyph.ascii;
    }
  }
  // Past the last column the terminal holds the cursor in a pending wrap, which cursor
  // motion cannot count on.
  if (++col_ >= term_cols_) pos_known_ = false;
}

void ScreenWriter::PutCell(int row, int col, uint16_t cell, Palette palette, std::string& out) {
  const CellStyle style = StyleOfAttribute(static_cast<uint8_t>(cell >> 8), palette);
  MoveTo(row, col, out);
  SetPen(style, out);
  PutGlyph(static_cast<uint8_t>(cell), style.hidden, out);
}

// Writing the terminal's last cell would scroll it on a terminal that wraps at once. Its
// character goes one column early instead, and the one that belongs there is inserted in
// front of it, which pushes it into the corner without moving the cursor past the margin.
// A terminal that can insert nothing keeps the corner blank.
void ScreenWriter::PutLastCell(int row, int col, const ScreenState& screen, Palette palette,
                               std::string& out) {
  if (caps_.insert_before.empty() || col == 0) return;
  const size_t i = static_cast<size_t>(row * kScreenMaxCols + col);
  PutCell(row, col - 1, screen.cells[i], palette, out);
  const uint16_t before = screen.cells[i - 1];
  const CellStyle style = StyleOfAttribute(static_cast<uint8_t>(before >> 8), palette);
  MoveTo(row, col - 1, out);
  SetPen(style, out);
  out += caps_.insert_before;
  PutGlyph(static_cast<uint8_t>(before), style.hidden, out);
  out += caps_.insert_after;
  pos_known_ = false;
  shown_[i] = screen.cells[i];
}

void ScreenWriter::Frame(const ScreenState& screen, std::string& out, ScreenRows rows) {
  const size_t start = out.size();
  const Palette palette = screen.mono() ? Palette::kMono : palette_;
  if (valid_ && palette != shown_palette_) valid_ = false;
  if (!valid_) {
    Reset(out);
    rows = kAllRows;
  }
  // Columns past the terminal's edge would wrap onto the next row.
  const int cols = std::min(kScreenMaxCols, term_cols_);
  for (int row = 0; row < kScreenRows; ++row) {
    if ((rows >> row & 1) == 0) continue;
    for (int col = 0; col < cols; ++col) {
      const size_t i = static_cast<size_t>(row * kScreenMaxCols + col);
      const uint16_t cell = screen.cells[i];
      if (valid_ && shown_[i] == cell) continue;
      if (caps_.last_cell_scrolls && row == term_rows_ - 1 && col == term_cols_ - 1) {
        PutLastCell(row, col, screen, palette, out);
        continue;
      }
      PutCell(row, col, cell, palette, out);
      shown_[i] = cell;
    }
  }
  valid_ = true;
  shown_palette_ = palette;
  PlaceCursor(screen, out);
  if (synchronized_ && out.size() > start) {
    out.insert(start, kSyncBegin);
    out += kSyncEnd;
  }
}

// A terminal that cannot hide its cursor (a VT100, an ANSI terminal) would show it after
// the last cell written, beside a value that changes, or over one. It waits instead on a
// cell that shows a blank: the first from the bottom left, row by row upward.
void ScreenWriter::ParkCursor(const ScreenState& screen, std::string& out) {
  for (int row = kScreenRows - 1; row >= 0; --row) {
    for (int col = 0; col < screen.cols; ++col) {
      if (cp437::kTable[static_cast<uint8_t>(screen.cell(row, col))].unicode == U' ') {
        MoveTo(row, col, out);
        return;
      }
    }
  }
  MoveTo(kScreenRows - 1, 0, out);
}

void ScreenWriter::PlaceCursor(const ScreenState& screen, std::string& out) {
  const CursorLook look = ScreenCursorLook(screen);
  if (look == CursorLook::kHidden) {
    if (caps_.cursor_hide.empty()) ParkCursor(screen, out);
    if (cursor_visible_ != Mode::kOff) out += caps_.cursor_hide;
    cursor_visible_ = Mode::kOff;
    return;
  }
  MoveTo(screen.cursor_row, screen.cursor_col, out);
  if (cursor_visible_ != Mode::kOn) {
    out += caps_.cursor_show;
    cursor_visible_ = Mode::kOn;
    cursor_shape_ = CursorLook::kHidden;  // some terminals' cnorm resets the blink
  }
  if (look != cursor_shape_) {
    const std::string& shape =
        look == CursorLook::kBlock ? caps_.cursor_block : caps_.cursor_underline;
    if (!shape.empty()) {
      out += shape;
      shaped_ = true;
    }
    cursor_shape_ = look;
  }
}

void ScreenWriter::Notice(std::string_view text, std::string& out) {
  if (notice_shown_ && notice_ == text) return;
  Reset(out);
  MoveTo(0, 0, out);
  SetLineMode(Mode::kOff, out);
  const size_t room = term_cols_ > 1 ? static_cast<size_t>(term_cols_ - 1) : 0;
  for (const char c : text.substr(0, room)) out += c >= 0x20 && c < 0x7F ? c : ' ';
  pos_known_ = false;
  out += caps_.cursor_hide;
  cursor_visible_ = Mode::kOff;
  notice_ = text;
  notice_shown_ = true;
  valid_ = false;
}

SessionBytes SessionBytesOf(const TermCaps& caps, std::string_view title) {
  SessionBytes b;
  if (!caps.title_before.empty()) {
    b.setup = caps.title_push + caps.title_before;
    for (const char c : title) b.setup += c >= 0x20 && c < 0x7F ? c : '?';
    b.setup += caps.title_after;
  }
  b.setup += caps.enter_screen + caps.line_enable + caps.keypad_on + caps.key_mode_on;
  // The key mode goes off first, while the alternate screen is still up: a terminal that
  // took the request for something else can do no harm there.
  b.restore_head = caps.key_mode_off + caps.sgr0 + caps.line_off;
  b.shape_reset = caps.cursor_reset;
  // The screen is cleared, in the terminal's own colours after sgr0, before the
  // alternate screen is left: a terminal resized meanwhile may otherwise keep rows of it
  // on the normal screen or in its history (tmux does, grown from a small size). A
  // terminal without an alternate screen is cleared and homed, so that the printed rows
  // start at its top left.
  b.restore_tail = caps.cursor_show + caps.keypad_off + caps.clear + caps.exit_screen;
  if (!caps.title_before.empty()) b.restore_tail += caps.title_pop;
  return b;
}

}  // namespace pc
