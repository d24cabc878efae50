/*
 * Stamps go through one process-wide descriptor that stays -1, which makes Stamp do nothing, until
 * StampOpen opens a file.
 */
#include "idle_stamp.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "vid.h"

namespace {

int stamp_fd = -1;

}  // namespace

void StampOpen(int argc, char** argv) {
  if (argc > 1) stamp_fd = open(argv[1], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

void Stamp(int64_t value) {
  if (stamp_fd < 0) return;
  char line[32];
  // At most 20 characters, a newline and the terminator: 32 bytes are enough.
  const int n = std::snprintf(line, sizeof line, "%lld\n", static_cast<long long>(value));
  [[maybe_unused]] const ssize_t written = write(stamp_fd, line, static_cast<size_t>(n));
}

void Say(int16_t row, const char* text) {
  int16_t n = 0;
  while (text[n] != 0) ++n;
  VidBiosWrite(CellCopyAttr, row, 0, n, text, 0x0F);
}
