// The keyboard BIOS, interrupt 16h, over the key buffer and shift flags of the BIOS data area.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

class Machine;

class BiosKeyboard {
 public:
  explicit BiosKeyboard(Machine& machine);

  // A key word (scan code high, character low) as the keyboard hardware delivers it: the
  // Ins key toggles the Insert lock on its way in. A full buffer refuses the key, as the
  // BIOS does (it would beep). Returns whether it was kept.
  bool Push(uint16_t key_word);
  std::optional<uint16_t> Peek() const;
  std::optional<uint16_t> Pop();
  void Flush();
  int Count() const;

  uint8_t ShiftFlags() const;
  void SetShiftFlags(uint8_t flags);

  // Blocks until a key is in the buffer, sleeping on the host's input meanwhile. Faults
  // when the host can deliver no key any more.
  void WaitForKey();

 private:
  uint16_t Next(uint16_t offset) const;

  Machine& machine_;
};

}  // namespace pc
