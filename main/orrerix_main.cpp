// Boots the virtual PC on the host that fits where it was started, runs the program, and
// leaves the terminal as it was found with the last screen readable.
#include <string>
#include <vector>

#include "app.h"
#include "launch.h"
#include "orrerix.h"
#include "sy_dos.h"

int main(int argc, char** argv) {
  return pc::RunProgram(
      std::vector<std::string>(argv + 1, argv + argc), [] { SyStart(OrrerixMain); },
      kArgumentErrorStatus);
}
