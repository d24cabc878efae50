// Boots the virtual PC on the host that fits where it was started, runs the program, and
// leaves the terminal as it was found with the last screen readable.
#include <cstdio>
#include <string>
#include <vector>

#include "machine.h"
#include "orrerix.h"
#include "plain.h"
#include "screen_text.h"
#include "sy_dos.h"

int main(int argc, char** argv) {
  pc::PlainHost host;
  pc::Machine machine(host);
  machine.SetCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  const pc::RunResult result = machine.Run([] { SyStart(OrrerixMain); });
  for (const std::string& row : pc::ScreenRowsUtf8(machine)) std::printf("%s\n", row.c_str());
  if (!result.fault.empty()) std::fprintf(stderr, "orrerix: %s\n", result.fault.c_str());
  return result.status;
}
