// The program's start-up, as a DOS C runtime does it.
#include <cstdlib>

#include "arith.h"
#include "sy_dos.h"
#include "sy_err.h"

namespace {

constexpr int kMaxWords = 64;
char tail[128];
char program_name[] = "ORRERIX";
char* words[kMaxWords + 2];

int SplitCommandTail() {
  const uint16_t psp = SyPspSeg();
  const uint8_t length = bus::Peek8(psp, 0x80);
  int n = 0;
  for (; n < length && n < 127; ++n) {
    const char c = static_cast<char>(bus::Peek8(psp, static_cast<uint16_t>(0x81 + n)));
    if (c == '\r') break;
    tail[n] = c;
  }
  tail[n] = 0;
  int argc = 0;
  words[argc++] = program_name;
  for (char* p = tail; *p != 0 && argc <= kMaxWords;) {
    while (*p == ' ' || *p == '\t') *p++ = 0;
    if (*p == 0) break;
    words[argc++] = p;
    while (*p != 0 && *p != ' ' && *p != '\t') ++p;
  }
  words[argc] = nullptr;
  return argc;
}

}  // namespace

void SyStart(int (*entry)(int argc, char** argv)) {
  // DOS gave the program all of memory; it keeps its block up to the end of the data
  // segment and hands the rest back for far blocks.
  SyDosSetBlock(static_cast<uint16_t>(SyDataSeg() + 0x1000 - SyPspSeg()));
  const int argc = SplitCommandTail();
  SyExit(Wrap16(entry(argc, words)));
}
