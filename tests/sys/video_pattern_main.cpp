// The video pattern on the plain host: the screen's text is printed when it is done.
#include <cstdio>
#include <string>

#include "machine.h"
#include "plain.h"
#include "screen_text.h"
#include "video_pattern.h"

int main() {
  pc::PlainHost host;
  pc::Machine machine(host);
  const pc::RunResult result = machine.Run(VideoPatternProgram);
  for (const std::string& row : pc::ScreenRowsUtf8(machine.memory()))
    std::printf("%s\n", row.c_str());
  if (!result.fault.empty()) std::fprintf(stderr, "video_pattern: %s\n", result.fault.c_str());
  return result.status;
}
