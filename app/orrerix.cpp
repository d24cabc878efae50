#include "orrerix.h"

#include "str.h"
#include "vid.h"

// Until the program's screens land, the entry routine says so on the first row of the text
// screen, through the video BIOS so that colour and monochrome adapters both show it.
int OrrerixMain(int, char**) {
  const char text[] = "ORRERIX: the program is not built yet.";
  VidBiosWrite(CellCopyAttr, 0, 0, static_cast<int16_t>(StrLen(text)), text, 0x07);
  return 0;
}
