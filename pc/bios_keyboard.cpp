#include "bios_keyboard.h"

#include "bios_data.h"
#include "machine.h"
#include "memory_map.h"

namespace pc {
namespace {

constexpr uint16_t kBda = map::kBiosDataSeg;

// The Ins key's make code. The keyboard interrupt toggles the Insert lock on it, in the
// shift flags, before it stores the key word; the keypad's Ins with Num Lock on gives the
// digit 0 instead and toggles nothing.
constexpr uint8_t kInsScan = 0x52;

}  // namespace

BiosKeyboard::BiosKeyboard(Machine& machine) : machine_(machine) {
  bus::Poke16(kBda, bda::kKeyHead, bda::kKeyBuffer);
  bus::Poke16(kBda, bda::kKeyTail, bda::kKeyBuffer);
  bus::Poke8(kBda, bda::kShiftFlags, 0);

  machine_.SetVector(0x16, machine_.RomRoutine([this](bus::Cpu& cpu) {
    switch (bus::Hi(cpu.r.ax)) {
      case 0x00:  // read a key, waiting for one
        WaitForKey();
        machine_.host().KeySeen(machine_.port(), true);
        cpu.r.ax = *Pop();
        break;
      case 0x01: {  // is a key waiting? zero flag set when none
        machine_.host().PollInput(machine_.port());
        if (!Peek()) machine_.IdlePoll();  // a key may come while the machine sleeps
        const std::optional<uint16_t> key = Peek();
        SetZero(cpu, !key);
        if (key) {
          cpu.r.ax = *key;
          machine_.InputArrived();
          machine_.host().KeySeen(machine_.port(), false);
        }
        break;
      }
      case 0x02:  // shift flags
        bus::SetLo(cpu.r.ax, ShiftFlags());
        break;
      default:
        break;
    }
    return bus::Next::Return;
  }));
}

uint16_t BiosKeyboard::Next(uint16_t offset) const {
  const uint16_t next = static_cast<uint16_t>(offset + 2);
  return next >= bda::kKeyBufferEnd ? bda::kKeyBuffer : next;
}

bool BiosKeyboard::Push(uint16_t key_word) {
  const uint16_t tail = bus::Peek16(kBda, bda::kKeyTail);
  const uint16_t next = Next(tail);
  if (next == bus::Peek16(kBda, bda::kKeyHead)) return false;
  const uint8_t ch = bus::Lo(key_word);
  if (bus::Hi(key_word) == kInsScan && (ch == 0x00 || ch == 0xE0)) {
    SetShiftFlags(static_cast<uint8_t>(ShiftFlags() ^ bda::kInsert));
  }
  bus::Poke16(kBda, tail, key_word);
  bus::Poke16(kBda, bda::kKeyTail, next);
  machine_.InputArrived();
  return true;
}

std::optional<uint16_t> BiosKeyboard::Peek() const {
  const uint16_t head = bus::Peek16(kBda, bda::kKeyHead);
  if (head == bus::Peek16(kBda, bda::kKeyTail)) return std::nullopt;
  return bus::Peek16(kBda, head);
}

std::optional<uint16_t> BiosKeyboard::Pop() {
  const std::optional<uint16_t> key = Peek();
  if (key) bus::Poke16(kBda, bda::kKeyHead, Next(bus::Peek16(kBda, bda::kKeyHead)));
  return key;
}

void BiosKeyboard::Flush() { bus::Poke16(kBda, bda::kKeyHead, bus::Peek16(kBda, bda::kKeyTail)); }

int BiosKeyboard::Count() const {
  const int head = bus::Peek16(kBda, bda::kKeyHead);
  const int tail = bus::Peek16(kBda, bda::kKeyTail);
  const int slots = (bda::kKeyBufferEnd - bda::kKeyBuffer) / 2;
  return ((tail - head) / 2 + slots) % slots;
}

uint8_t BiosKeyboard::ShiftFlags() const { return bus::Peek8(kBda, bda::kShiftFlags); }

void BiosKeyboard::SetShiftFlags(uint8_t flags) { bus::Poke8(kBda, bda::kShiftFlags, flags); }

void BiosKeyboard::WaitForKey() {
  machine_.host().PollInput(machine_.port());
  while (!Peek()) machine_.SleepOnInput(Host::kNoDeadline);
  machine_.InputArrived();
}

}  // namespace pc
