#include "orrerix.h"

#include "str.h"
#include "sy_dos.h"

// Until the program's screens land, the entry routine says so on the first row of the text
// screen and ends.
int OrrerixMain(int, char**) {
  const char text[] = "ORRERIX: the program is not built yet.";
  uint16_t cells[sizeof text - 1];
  for (size_t i = 0; i + 1 < sizeof text; ++i) {
    cells[i] = static_cast<uint16_t>(0x0700 | static_cast<uint8_t>(text[i]));
  }
  FarPut(0xB800, 0, cells, sizeof cells);
  return 0;
}
