/*
 * Turns the screen's character cells into lines of UTF-8, written to a descriptor or returned as
 * strings. Both paths snapshot video memory with ReadScreen, then format it into kScreenTextMax
 * bytes. Printing keeps both on the stack.
 */
#include "screen_text.h"

#include <unistd.h>

#include <cerrno>

#include "cp437.h"
#include "machine.h"

namespace pc {

size_t FormatScreenText(const ScreenState& screen, char* out, size_t room) {
  size_t size = 0;
  for (int row = 0; row < kScreenRows; ++row) {
    int end = screen.cols;
    while (end > 0 && cp437::kTable[screen.cell(row, end - 1) & 0xFF].unicode == U' ') --end;
    if (end == 0) continue;
    for (int col = 0; col < end; ++col) {
      const std::string_view glyph = cp437::ToUtf8(static_cast<uint8_t>(screen.cell(row, col)));
      // The extra byte is the row's '\n', so the append after the loop needs no check of its own.
      if (size + glyph.size() + 1 > room) return size;
      for (const char c : glyph) out[size++] = c;
    }
    out[size++] = '\n';
  }
  return size;
}

void PrintScreenText(const unsigned char* memory, int fd) {
  ScreenState screen;
  ReadScreen(memory, screen);
  char text[kScreenTextMax];
  const size_t size = FormatScreenText(screen, text, sizeof text);
  // write may take only part of the text; an interrupted call is retried, and any other failure
  // drops the rest.
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(fd, text + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::vector<std::string> ScreenRowsUtf8(Machine& machine) {
  ScreenState screen;
  ReadScreen(machine.memory(), screen);
  std::string text(kScreenTextMax, '\0');
  text.resize(FormatScreenText(screen, text.data(), text.size()));
  std::vector<std::string> rows;
  for (size_t at = 0; at < text.size();) {
    // Always found: the full-size buffer leaves each row its '\n'.
    const size_t end = text.find('\n', at);
    rows.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return rows;
}

}  // namespace pc
