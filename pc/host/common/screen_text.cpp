/*
 * Turns a screen into lines of text without trailing blanks and writes them to a descriptor,
 * either blocking or within a short grace time. The printing functions share one path: ReadScreen
 * where raw memory is given, then FormatScreenText into a stack buffer, then WriteText. EndScreen
 * keeps an earlier screen to fall back on when the final one is blank.
 */
#include "screen_text.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include "cp437.h"

namespace pc {
namespace {

// How long the way out waits, in all, for a reader to make room.
constexpr int kGraceMs = 200;

// Judged by glyph, so codes 00h, 20h and FFh all count; the attribute is ignored, and a coloured
// bar of spaces is blank too.
bool BlankCell(uint16_t cell) { return cp437::kTable[cell & 0xFF].unicode == U' '; }

int64_t NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1'000'000;
}

// Writes all of `text`; with `wait_ms` >= 0 the descriptor is non-blocking meanwhile and
// the writer gives up when the reader has not taken it all within that time.
void WriteText(int fd, const char* text, size_t size, int wait_ms) {
  const int64_t deadline_ms = NowMs() + wait_ms;
  int flags = -1;
  if (wait_ms >= 0) {
    flags = fcntl(fd, F_GETFL);
    if (flags < 0) return;
    // The descriptor may be shared with the shell; its flags are put back below.
    if ((flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  }
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(fd, text + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // One deadline covers the whole text: a partial write does not restart the wait.
    const int64_t left_ms = deadline_ms - NowMs();
    if (n < 0 && errno == EAGAIN && left_ms > 0) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, static_cast<int>(left_ms)) > 0) continue;
    }
    break;  // the reader is gone, or has not made room in time
  }
  if (wait_ms >= 0 && (flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags);
}

void Print(const ScreenState& screen, bool ascii, int fd, int wait_ms) {
  char text[kScreenTextMax];
  const size_t size = FormatScreenText(screen, ascii, text, sizeof text);
  WriteText(fd, text, size, wait_ms);
}

bool BlankRow(const ScreenState& screen, int row) {
  for (int col = 0; col < screen.cols; ++col) {
    if (!BlankCell(screen.cell(row, col))) return false;
  }
  return true;
}

void Print(const unsigned char* memory, bool ascii, int fd, int wait_ms) {
  ScreenState screen;
  ReadScreen(memory, screen);
  Print(screen, ascii, fd, wait_ms);
}

}  // namespace

bool ScreenTextEmpty(const ScreenState& screen) {
  for (int row = 0; row < kScreenRows; ++row) {
    if (!BlankRow(screen, row)) return false;
  }
  return true;
}

// Blank rows below the last text are dropped, those above it stay as empty lines. A row of "C:\>"
// and 76 blanks becomes 5 bytes with its newline. No terminating zero is written; the returned
// size is the length.
size_t FormatScreenText(const ScreenState& screen, bool ascii, char* out, size_t room) {
  int rows = kScreenRows;
  while (rows > 0 && BlankRow(screen, rows - 1)) --rows;
  size_t size = 0;
  for (int row = 0; row < rows; ++row) {
    int end = screen.cols;
    while (end > 0 && BlankCell(screen.cell(row, end - 1))) --end;
    for (int col = 0; col < end; ++col) {
      const auto code = static_cast<uint8_t>(screen.cell(row, col));
      const char stand_in[1] = {cp437::kTable[code].ascii};
      const std::string_view glyph = ascii ? std::string_view(stand_in, 1) : cp437::ToUtf8(code);
      // Checks the whole glyph plus a newline, so a full buffer never ends inside a UTF-8
      // sequence: a 3-byte glyph needs 4 bytes free.
      if (size + glyph.size() + 1 > room) return size;
      for (const char c : glyph) out[size++] = c;
    }
    if (size + 1 > room) return size;
    out[size++] = '\n';
  }
  return size;
}

void PrintScreenText(const unsigned char* memory, bool ascii, int fd) {
  Print(memory, ascii, fd, -1);
}

void PrintScreenText(const ScreenState& screen, bool ascii, int fd) {
  Print(screen, ascii, fd, -1);
}

void PrintScreenTextNoWait(const unsigned char* memory, bool ascii, int fd) {
  Print(memory, ascii, fd, kGraceMs);
}

void PrintScreenTextNoWait(const ScreenState& screen, bool ascii, int fd) {
  Print(screen, ascii, fd, kGraceMs);
}

EndScreen::EndScreen() { at_key_.cells.fill(0x0720); }

// Only the first sight of a key takes a copy; repeated calls for it are skipped until one reports
// it taken, which arms the next. A blank screen leaves the older copy in place.
void EndScreen::KeySeen(const unsigned char* memory, bool taken) {
  if (!seen_) {
    ReadScreen(memory, scratch_);
    if (!ScreenTextEmpty(scratch_)) at_key_ = scratch_;
  }
  seen_ = !taken;
}

// The reference points into this object, and the next KeySeen or ToPrint may overwrite what it
// shows.
const ScreenState& EndScreen::ToPrint(const unsigned char* memory) {
  ReadScreen(memory, scratch_);
  return ScreenTextEmpty(scratch_) ? at_key_ : scratch_;
}

std::vector<std::string> ScreenRowsUtf8(const unsigned char* memory) {
  ScreenState screen;
  ReadScreen(memory, screen);
  std::string text(kScreenTextMax, '\0');
  text.resize(FormatScreenText(screen, false, text.data(), text.size()));
  std::vector<std::string> rows;
  for (size_t at = 0; at < text.size();) {
    // Relies on the newline that closes each formatted row, the last included.
    const size_t end = text.find('\n', at);
    rows.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return rows;
}

}  // namespace pc
