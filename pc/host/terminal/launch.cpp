#include "launch.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "machine.h"
#include "plain.h"
#include "screen_state.h"
#include "screen_text.h"
#include "term_caps.h"
#include "terminal_host.h"

namespace pc {
namespace {

// The status of a run refused before it started: the terminal cannot show the screen.
constexpr int kRefusedStatus = 1;

int Report(const RunResult& result) {
  if (!result.fault.empty()) std::fprintf(stderr, "orrerix: %s\n", result.fault.c_str());
  return result.status;
}

// The same open file, or the same terminal: a shell's 2>&1.
bool SameFile(int a, int b) {
  struct stat sa = {};
  struct stat sb = {};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// A terminal is shown the text as the host draws it; a file or a pipe gets the locale's
// glyphs, as without a terminal.
bool AsciiFor(const TerminalHost& host, int fd) {
  return isatty(fd) != 0 ? host.PrintsAscii() : !LocaleIsUtf8();
}

// The terminal's restore has printed the final screen, unless the exit cleared it. With
// standard input or output redirected, the screen the user last saw goes to standard output
// instead: keys piped in, a file or a command substitution to take the result. An error
// screen goes to standard error as well, where it stays in the terminal's scrollback once
// the alternate screen is gone, unless standard output is that file and had it already.
void PrintAfterRestore(TerminalHost& host, const uint8_t* memory, const RunResult& result,
                       int error_status) {
  ScreenState final_screen;
  ReadScreen(memory, final_screen);
  bool printed = !ScreenTextEmpty(final_screen);
  const ScreenState& text = host.ScreenToPrint(memory);
  if (!printed && (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0)) {
    PrintScreenTextNoWait(text, AsciiFor(host, STDOUT_FILENO), STDOUT_FILENO);
    printed = true;
  }
  if (result.status != error_status || !result.fault.empty()) return;
  if (printed && SameFile(STDOUT_FILENO, STDERR_FILENO)) return;
  PrintScreenTextNoWait(text, AsciiFor(host, STDERR_FILENO), STDERR_FILENO);
}

}  // namespace

int RunProgram(const std::vector<std::string>& words, const std::function<void()>& program,
               int error_status) {
#ifdef M_ARENA_MAX
  // One allocation arena: the sound thread's allocations (the sound library reads its
  // configuration once) would otherwise get one of their own, a hundred-odd kilobytes
  // resident for the whole run.
  mallopt(M_ARENA_MAX, 1);
#endif
  TerminalOpening opening = TerminalHost::Open();
  if (!opening.refusal.empty()) {
    std::fprintf(stderr, "orrerix: %s\n", opening.refusal.c_str());
    return kRefusedStatus;
  }
  if (std::unique_ptr<TerminalHost>& terminal = opening.host) {
    Machine machine(*terminal);
    // Whatever way this scope is left, the terminal is given back while the machine's
    // memory, whose screen it prints, still exists.
    struct Finish {
      TerminalHost& host;
      ~Finish() { host.Finish(); }
    } finish{*terminal};
    machine.SetCommandLine(words);
    terminal->Start(machine.port());
    const RunResult result = machine.Run(program);
    terminal->Finish();
    PrintAfterRestore(*terminal, machine.memory(), result, error_status);
    if (!opening.note.empty()) std::fprintf(stderr, "orrerix: %s\n", opening.note.c_str());
    return Report(result);
  }
  PlainHost plain;
  Machine machine(plain);
  machine.SetCommandLine(words);
  const RunResult result = machine.Run(program);
  std::fflush(stdout);
  PrintScreenText(plain.ScreenToPrint(machine.memory()), !LocaleIsUtf8(), STDOUT_FILENO);
  return Report(result);
}

}  // namespace pc
