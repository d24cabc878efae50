#include "launch.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include "machine.h"
#include "plain.h"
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

}  // namespace

int RunProgram(const std::vector<std::string>& words, const std::function<void()>& program) {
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
