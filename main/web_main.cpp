// The web page's entry: boots the virtual PC on the page's host and runs the program with
// the command line the page made of its query. The page can instead ask for the trap check,
// a small program of the library's own that proves its error traps work across the page's
// yields.
#include <emscripten.h>

#include <csetjmp>
#include <string>
#include <vector>

#include "kb.h"
#include "machine.h"
#include "orrerix.h"
#include "sy_dos.h"
#include "sy_err.h"
#include "web_host.h"

namespace {

// Raises from a few calls down, so that the jump crosses frames the page's yields unwound
// and wound again.
[[noreturn]] void RaiseFrom(int depth) {
  if (depth == 0) SyLongJmp(SyErrNoMem);
  RaiseFrom(depth - 1);
}

// A key is read inside an armed trap (the program yields to the page there), an error is
// raised under it and caught, and a second error with no trap armed ends the program with
// the library's message on the screen.
int TrapCheckMain(int, char**) {
  SyTtyPuts("Trap check: press a key\r\n");
  if (setjmp(SyTrap()) == 0) {
    KbGetKey();
    RaiseFrom(8);
  }
  SyTtyPuts(SyErrGet() == SyErrNoMem ? "Trapped -258\r\n" : "Trap missed\r\n");
  SyCheckSig(nullptr, SySigWindow);
  return 0;
}

EM_JS(int, orx_js_trap_check, (), { return Module.orxPage.trapCheck ? 1 : 0; });

}  // namespace

int main(int argc, char** argv) {
  pc::WebHost host(!pc::WebPageMono());
  pc::Machine machine(host);
  machine.SetCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  const bool trap_check = orx_js_trap_check() != 0;
  const pc::RunResult result =
      machine.Run([trap_check] { SyStart(trap_check ? TrapCheckMain : OrrerixMain); });
  host.Ended(result);
  return result.status;
}
