#include "bios_keyboard.h"

#include "bios_data.h"
#include "machine.h"
#include "memory_map.h"

namespace pc {
namespace {

constexpr uint16_t kBda = map::kBiosDataSeg;

// How long one wait on the host lasts before the buffer is looked at again.
constexpr int kWaitSliceMs = 100;

}  // namespace

BiosKeyboard::BiosKeyboard(Machine& machine) : machine_(machine) {
  bus::Poke16(kBda, bda::kKeyHead, bda::kKeyBuffer);
  bus::Poke16(kBda, bda::kKeyTail, bda::kKeyBuffer);
  bus::Poke8(kBda, bda::kShiftFlags, 0);

  machine_.SetVector(0x16, machine_.RomRoutine([this](bus::Cpu& cpu) {
    switch (bus::Hi(cpu.r.ax)) {
      case 0x00:  // read a key, waiting for one
        WaitForKey();
        cpu.r.ax = *Pop();
        break;
      case 0x01: {  // is a key waiting? zero flag set when none
        machine_.host().PollInput(machine_);
        const std::optional<uint16_t> key = Peek();
        SetZero(cpu, !key);
        if (key) {
          cpu.r.ax = *key;
          machine_.InputArrived();
        } else {
          machine_.IdlePoll();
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
  bus::Poke16(kBda, tail, key_word);
  bus::Poke16(kBda, bda::kKeyTail, next);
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
  Host& host = machine_.host();
  host.PollInput(machine_);
  while (!Peek()) {
    host.ScreenUpdate(machine_, true);
    if (!host.WaitInput(machine_, kWaitSliceMs) && !Peek()) {
      machine_.Fault("the program waits for a key, and no more input will come");
    }
  }
  machine_.InputArrived();
}

}  // namespace pc
