// The keyboard filter that moves, sizes and scrolls the current window, and the bell: the
// window system's only calls into the keyboard and sound layer.
#include "win_internal.h"

namespace {

int16_t filter_on = 0;
const uint16_t* key_table = nullptr;
int16_t step = 1;

}  // namespace

void WinBell() {}

int16_t WinKeyFilter(int16_t on) {
  const int16_t previous = filter_on;
  filter_on = on != 0 ? 1 : 0;
  return previous;
}

const uint16_t* WinSetKeyTable(const uint16_t* table) {
  const uint16_t* previous = key_table;
  key_table = table;
  return previous;
}

const uint16_t* WinKeyTable() { return key_table; }

uint16_t WinKeyControl(uint16_t key) {
  (void)step;
  return key;
}
