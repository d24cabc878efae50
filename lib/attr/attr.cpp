#include "attr.h"
#include "attr_state.h"

#include <algorithm>
#include <cstring>

namespace {

attr::State state;

bool Valid(int16_t slot) { return slot >= 0 && slot < AttrSlots; }

AttrSlot& Current() { return state.table[state.current]; }

// Toggle changes made by the functions below pass through here, so the byte follows at once. While
// the same slot is current, handing the returned value to AttrPutToggles undoes the change.
int16_t ChangeToggles(int16_t value) {
  const int16_t before = Current().toggles;
  Current().toggles = value;
  AttrRecompose();
  return before;
}

}  // namespace

void AttrResetState() { state = attr::State{}; }

void AttrSet(int16_t slot, int16_t fg, int16_t bg, int16_t alt, int16_t style) {
  if (!Valid(slot)) return;
  state.table[slot] = AttrSlot{fg, bg, alt, style, 0};
  if (slot == state.current) AttrRecompose();
}

void AttrGet(int16_t slot, int16_t* fg, int16_t* bg, int16_t* alt, int16_t* style) {
  if (!Valid(slot)) return;
  const AttrSlot& s = state.table[slot];
  *fg = s.fg;
  *bg = s.bg;
  *alt = s.alt;
  *style = s.style;
}

void AttrSetPc(int16_t slot, uint16_t byte) {
  // Byte 9Eh becomes colour 6 on 1 with AttrBlink and AttrBright, which AttrCompose turns back
  // into 9Eh.
  const int16_t style = static_cast<int16_t>(((byte & 0x80) != 0 ? AttrBlink : 0) |
                                             ((byte & 0x08) != 0 ? AttrBright : 0));
  AttrSet(slot, static_cast<int16_t>(byte & 7), static_cast<int16_t>((byte >> 4) & 7), 1, style);
}

int16_t AttrSelect(int16_t slot) {
  const int16_t before = state.current;
  if (!Valid(slot)) return before;
  state.current = slot;
  AttrRecompose();
  return before;
}

int16_t AttrCurrent() { return state.current; }

int16_t AttrStyle() { return static_cast<int16_t>(Current().style ^ Current().toggles); }

int16_t AttrToggleBits(int16_t bits) {
  return ChangeToggles(static_cast<int16_t>(Current().toggles ^ bits));
}
// Sets bits in the toggles, not in the style: AttrReverse on slot 2, which is reverse already,
// gives normal text.
int16_t AttrSetBits(int16_t bits) {
  return ChangeToggles(static_cast<int16_t>(Current().toggles | bits));
}
int16_t AttrClearBits(int16_t bits) {
  return ChangeToggles(static_cast<int16_t>(Current().toggles & ~bits));
}
int16_t AttrPutToggles(int16_t value) { return ChangeToggles(value); }
int16_t AttrGetToggles() { return Current().toggles; }

uint16_t AttrRecompose() {
  const AttrSlot& s = Current();
  return AttrCompose(AttrStyle(), s.fg, s.bg, s.alt);
}

// Intensity and blink are applied after the swap: a reversed bright slot brightens the
// colour that now stands in the foreground, and a reversed blinking slot still blinks.
uint16_t AttrCompose(int16_t style, int16_t fg, int16_t bg, int16_t alt) {
  const unsigned colour = static_cast<unsigned>((style & AttrAltFg) != 0 ? alt : fg) & 7u;
  const unsigned back = static_cast<unsigned>(bg) & 7u;
  // Colours 7 on 0 give 07h, or 70h when reversed; AttrBright then makes these 0Fh and 78h.
  unsigned byte = (style & AttrReverse) != 0 ? (back | colour << 4) : (colour | back << 4);
  if ((style & AttrBlink) != 0) byte |= 0x80;
  if ((style & AttrBright) != 0) byte |= 0x08;
  return AttrSetByte(static_cast<uint16_t>(byte));
}

uint16_t AttrGetByte() { return state.attr_byte; }
uint16_t AttrSetByte(uint16_t byte) { return state.attr_byte = byte; }

AttrSlot* AttrTable(int16_t* size) {
  if (size != nullptr) *size = AttrTableBytes;
  return state.table;
}

void AttrCopyTable(void* buffer, int16_t count) {
  if (count < 1) return;
  std::memcpy(buffer, state.table, static_cast<size_t>(std::min(count, AttrTableBytes)));
  AttrRecompose();
}
