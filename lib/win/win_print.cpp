// The print engine: formatted text, fields, repeated characters and boxes, with caret
// sequences that switch the style in mid-line and the control characters bell, backspace,
// tab, line feed and carriage return. Runs of plain characters go to the current writer:
// the window system's own while it runs, the video BIOS before and after.
#include "attr.h"
#include "str.h"
#include "win_internal.h"
#include "win_state.h"

namespace {

constexpr uint16_t kPrintBuffer = 256;
constexpr int16_t kWriterMax = 255;  // cells one writer call takes
constexpr uint8_t kControlLimit = 13;
constexpr char kBlank[] = " ";

// The state of the one print operation under way; set up afresh by every operation.
struct PrintState {
  int16_t row;
  int16_t col;
  int16_t remaining;
  CellOp string_op;
  CellOp repeat_op;
  int16_t saved_slot;  // -2 for none
  uint8_t control_limit;
};

PrintState ps{};
char print_buffer[kPrintBuffer];

// The writer takes at most 255 cells a call; copying ops step through the text, filling
// ops repeat its first character. A count of 0 is one call that only places the cursor.
void Write(CellOp op, int16_t col, int count, const char* text) {
  const bool copies = op == CellCopyChars || op == CellCopyAttr;
  do {
    const int n = count < kWriterMax ? count : kWriterMax;
    win::state.writer(op, ps.row, col, static_cast<int16_t>(n), text, AttrGetByte());
    col = static_cast<int16_t>(col + n);
    if (copies) text += n;
    count -= n;
  } while (count > 0);
}

void SetUp(int16_t row, int16_t col, int16_t width, int16_t slot) {
  if (row == -1 || col == -1) {
    int16_t r = 0;
    int16_t c = 0;
    VidGetCursor(&r, &c);
    if (row == -1) row = r;
    if (col == -1) col = c;
  }
  ps.row = row;
  ps.col = col;
  ps.remaining = width;
  ps.string_op = slot == -1 ? CellCopyChars : CellCopyAttr;
  ps.repeat_op = slot == -1 ? CellFillChars : CellFillCells;
  ps.saved_slot = slot < 0 ? int16_t{-2} : AttrSelect(slot);
  ps.control_limit = (AttrStyle() & AttrRawCtl) != 0 ? uint8_t{0} : kControlLimit;
}

void Finish() {
  if (ps.saved_slot != -2) AttrSelect(ps.saved_slot);
}

// Writes n cells of the repeat op and counts them against the width.
void Repeat(int16_t n, const char* ch) {
  Write(ps.repeat_op, ps.col, n, ch);
  ps.col = static_cast<int16_t>(ps.col + n);
  ps.remaining = static_cast<int16_t>(ps.remaining - n);
}

void Control(int16_t count, char ch) {
  if (ps.remaining <= 0) return;
  switch (ch) {
    case '\a':
      for (int i = 0; i < count; ++i) WinBell();
      break;
    case '\b':
      ps.col = static_cast<int16_t>(ps.col - count < 0 ? 0 : ps.col - count);
      VidSetCursor(ps.row, ps.col);
      break;
    case '\t': {
      int16_t n = static_cast<int16_t>(8 - (ps.col & 7));
      if (n > ps.remaining) n = ps.remaining;
      Repeat(n, kBlank);
      break;
    }
    case '\n': {
      ps.row = static_cast<int16_t>(ps.row + count);
      const int16_t last = static_cast<int16_t>(VidTextRows() - 1);
      if (ps.row > last) {
        VidScrollAll(static_cast<int16_t>(ps.row - last));
        ps.row = last;
      }
      VidSetCursor(ps.row, ps.col);
      break;
    }
    case '\r':
      ps.col = 0;
      VidSetCursor(ps.row, 0);
      break;
    default:
      Repeat(count, &ch);
      break;
  }
}

uint8_t Code(char ch) { return static_cast<uint8_t>(ch); }

// Up to n characters of text (fewer at its terminating zero), limited by the width.
const char* TextRun(const char* text, int n) {
  while (ps.remaining > 0 && n > 0) {
    // Every character of a print passes this test. The limit is kept in a local, which the
    // text cannot alias, and no code is above it that is 0, so the terminator stops the
    // run without a test of its own.
    const uint8_t limit = ps.control_limit;
    int k = 0;
    while (Code(text[k]) > limit) ++k;
    if (k > 0) {
      if (k > n) k = n;
      if (k > ps.remaining) k = ps.remaining;
      Write(ps.string_op, ps.col, k, text);
      text += k;
      ps.col = static_cast<int16_t>(ps.col + k);
      ps.remaining = static_cast<int16_t>(ps.remaining - k);
      n -= k;
    }
    if (*text == 0 || n == 0) break;
    Control(1, *text);
    ++text;
    --n;
  }
  return text;
}

constexpr int kWholeText = 0x7FFFFFFF;

}  // namespace

void WinPrintField(int16_t row, int16_t col, int16_t width, int16_t slot, const char* format,
                   StrFmtArgs args) {
  SetUp(row, col, width, slot);
  const char* text = format;
  if ((AttrStyle() & AttrNoFmt) == 0 && StrIndex('%', format) >= 0)
    text = StrFmtNV(print_buffer, kPrintBuffer, format, args);
  if ((AttrStyle() & AttrNoCaret) == 0) {
    for (;;) {
      const int16_t at = StrIndex('^', text);
      if (at < 0) break;
      TextRun(text, at);
      const char c = text[at + 1];
      text += at + 2;
      switch (c) {
        case 'B':
        case 'b':
          AttrToggleBits(AttrBlink);
          break;
        case 'H':
        case 'h':
          AttrToggleBits(AttrBright);
          break;
        case 'R':
        case 'r':
          AttrToggleBits(AttrReverse);
          break;
        case 'U':
        case 'u':
          AttrToggleBits(AttrAltFg);
          break;
        case '^':
          Control(1, '^');
          break;
        default:
          // The caret is dropped and the character printed as text; a caret at the very
          // end leaves text on the terminating zero, which ends the operation's text.
          text -= 1;
          break;
      }
    }
  }
  TextRun(text, kWholeText);
  if (width < WinNoWidth && ps.remaining > 0) Write(ps.repeat_op, ps.col, ps.remaining, kBlank);
  Finish();
}

void WinPrintChar(int16_t row, int16_t col, int16_t count, int16_t slot, char ch) {
  SetUp(row, col, count, slot);
  if (Code(ch) > ps.control_limit) {
    // A count of 0 still reaches the writer, which then only places the cursor at (row,
    // col); a negative count writes nothing (the BIOS writer would read it as 255 cells).
    if (count >= 0) Write(ps.repeat_op, ps.col, count, &ch);
  } else {
    if (ch == '\t') ps.remaining = 8;
    Control(ps.remaining, ch);
  }
  Finish();
}

void WinPrintAttr(int16_t row, int16_t col, int16_t count, int16_t slot) {
  SetUp(row, col, count, slot);
  if (count >= 0) Write(CellRecolour, ps.col, count, nullptr);  // as in WinPrintChar
  Finish();
}

void WinPutc(char ch) { WinPrintChar(-1, -1, 1, -2, ch); }
void WinPutn(int16_t count, char ch) { WinPrintChar(-1, -1, count, -2, ch); }
void WinPutcAt(int16_t row, int16_t col, char ch) { WinPrintChar(row, col, 1, -2, ch); }

void WinBox(int16_t row, int16_t col, int16_t height, int16_t width) {
  WinBoxWith(row, col, height, width, WinDefaultFrame());
}

void WinBoxWith(int16_t row, int16_t col, int16_t height, int16_t width, const char* text) {
  uint8_t frame[9];
  WinFrameChars(text, frame);
  char chars[9];
  for (int i = 0; i < 9; ++i) chars[i] = static_cast<char>(frame[i]);
  const auto w = static_cast<int16_t>(width - 2 > 0 ? width - 2 : 0);
  const int h = height - 2 > 0 ? height - 2 : 0;
  if (row < 0) row = 0;
  if (col < 0) col = 0;
  auto line = [&](int16_t r, const char* three) {
    WinPutcAt(r, col, three[0]);
    WinPutn(w, three[1]);
    WinPutc(three[2]);
  };
  line(row, chars);
  for (int i = 1; i <= h; ++i) line(static_cast<int16_t>(row + i), chars + 3);
  line(static_cast<int16_t>(row + h + 1), chars + 6);
}

CellWriter WinSetWriter(CellWriter next) {
  const CellWriter previous = win::state.writer;
  win::state.writer = next;
  return previous;
}

void WinWriter(CellOp op, int16_t row, int16_t col, int16_t count, const char* text,
               uint16_t attr) {
  WinSetCursor(row, col);
  WinWriteCells(op, count, text, attr);
  WinSetCursor(row, static_cast<int16_t>(col + count));
  WinPlaceCursor();
}

void WinWriteCells(CellOp op, int16_t count, const char* text, uint16_t attr) {
  const Window* w = WinCurrentRecord();
  if (w == nullptr) return;
  int r = w->cursor_row;
  int c = w->cursor_col;
  int n = count;
  if (r < 0 || r >= ImgRows()) return;
  if (c < 0) {
    n += c;
    if (op == CellCopyChars || op == CellCopyAttr) text -= c;
    c = 0;
  }
  if (n > ImgCols() - c) n = ImgCols() - c;
  if (n <= 0) return;
  const uint16_t* p = ImgWrite(op, static_cast<int16_t>(r), static_cast<int16_t>(c),
                               static_cast<int16_t>(n), text, attr);
  if (WinScreenIsOn() == 0) return;
  int sr = r - w->view_row;
  if (sr < 0 || sr >= w->height) return;
  sr += w->top;
  int sc = c - w->view_col;
  if (sc < 0) {
    n += sc;
    p -= sc;
    sc = 0;
  }
  if (n > w->width - sc) n = w->width - sc;
  if (n <= 0) return;
  sc += w->left;
  int16_t bit = 0;
  const uint16_t* word = MaskAt(static_cast<int16_t>(sr), static_cast<int16_t>(sc), &bit);
  if (word != nullptr)
    VidPutCells(p, static_cast<int16_t>(sr), static_cast<int16_t>(sc), static_cast<int16_t>(n),
                word, bit);
}
