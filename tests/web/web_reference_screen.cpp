// The reference for the page's start-up screen: the headless host's screen for the same
// command line and local instant, printed as JSON (the 2000 cells, character low and
// attribute high, row by row). The browser test compares the page's canvas with it.
//
//   web_reference_screen [--mono] YYYY-MM-DDTHH:MM:SS WORD...
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "headless.h"
#include "machine.h"
#include "orrerix.h"
#include "sy_dos.h"

int main(int argc, char** argv) {
  int first = 1;
  const bool mono = argc > 1 && std::strcmp(argv[1], "--mono") == 0;
  if (mono) ++first;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (argc <= first || std::sscanf(argv[first], "%d-%d-%dT%d:%d:%d", &year, &month, &day, &hour,
                                   &minute, &second) != 6) {
    std::fprintf(stderr, "usage: web_reference_screen [--mono] YYYY-MM-DDTHH:MM:SS WORD...\n");
    return 2;
  }
  pc::HeadlessHost host(!mono);
  host.SetTime(year, month, day, hour, minute, second);
  pc::Machine machine(host);
  machine.SetCommandLine(std::vector<std::string>(argv + first + 1, argv + argc));
  // With no key scripted the run ends at the first wait for a key: the start-up screen, or
  // an error screen waiting for its key.
  machine.Run([] { SyStart(OrrerixMain); });
  std::printf("{\"cells\":[");
  for (int i = 0; i < 25 * 80; ++i) std::printf("%s%u", i ? "," : "", host.Cell(i / 80, i % 80));
  std::printf("]}\n");
  return 0;
}
