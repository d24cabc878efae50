// The reference for the page's start-up screen: the headless host's screen for the same
// command line and local instant, printed as JSON: the 2000 cells (character low and
// attribute high, row by row), and the 25 rows as the terminal host shows them in UTF-8. The
// browser test compares the page's canvas with it. With --stdin the tool's own standard
// input is the program's redirected standard input, as a pipe into the terminal program;
// the screen is the one at the first wait for a key after it has run dry.
//
//   web_reference_screen [--mono] [--stdin] YYYY-MM-DDTHH:MM:SS WORD...
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "cp437.h"
#include "headless.h"
#include "machine.h"
#include "orrerix.h"
#include "sy_dos.h"

int main(int argc, char** argv) {
  int first = 1;
  const auto option = [&](const char* name) {
    const bool given = argc > first && std::strcmp(argv[first], name) == 0;
    if (given) ++first;
    return given;
  };
  const bool mono = option("--mono");
  const bool piped = option("--stdin");
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (argc <= first || std::sscanf(argv[first], "%d-%d-%dT%d:%d:%d", &year, &month, &day, &hour,
                                   &minute, &second) != 6) {
    std::fprintf(stderr,
                 "usage: web_reference_screen [--mono] [--stdin] YYYY-MM-DDTHH:MM:SS WORD...\n");
    return 2;
  }
  pc::HeadlessHost host(!mono);
  host.SetTime(year, month, day, hour, minute, second);
  if (piped) host.SetStdin({std::istreambuf_iterator<char>(std::cin), {}});
  pc::Machine machine(host);
  machine.SetCommandLine(std::vector<std::string>(argv + first + 1, argv + argc));
  // With no key scripted the run ends at the first wait for a key: the start-up screen, or
  // an error screen waiting for its key.
  machine.Run([] { SyStart(OrrerixMain); });
  std::printf("{\"cells\":[");
  for (int i = 0; i < 25 * 80; ++i) std::printf("%s%u", i ? "," : "", host.Cell(i / 80, i % 80));
  std::printf("],\"rows\":[");
  for (int row = 0; row < 25; ++row) {
    std::string line;
    for (const char ch : host.Row(row)) {
      const std::string_view glyph = pc::cp437::ToUtf8(static_cast<uint8_t>(ch));
      if (glyph == "\"" || glyph == "\\") line += '\\';
      line += glyph;
    }
    std::printf("%s\"%s\"", row ? "," : "", line.c_str());
  }
  std::printf("]}\n");
  return 0;
}
