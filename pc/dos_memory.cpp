#include "dos_memory.h"

#include <algorithm>

#include "machine.h"
#include "memory_map.h"

namespace pc {
namespace {

constexpr uint8_t kMid = 'M';
constexpr uint8_t kLast = 'Z';

uint8_t Type(uint16_t mcb) { return bus::Peek8(mcb, 0); }
uint16_t Owner(uint16_t mcb) { return bus::Peek16(mcb, 1); }
uint16_t Size(uint16_t mcb) { return bus::Peek16(mcb, 3); }
void SetType(uint16_t mcb, uint8_t type) { bus::Poke8(mcb, 0, type); }
void SetOwner(uint16_t mcb, uint16_t owner) { bus::Poke16(mcb, 1, owner); }
void SetSize(uint16_t mcb, uint16_t size) { bus::Poke16(mcb, 3, size); }

// The control block after `mcb`, or 0 when the chain ends or its sizes run past the top of
// conventional memory.
uint16_t Following(uint16_t mcb) {
  const uint32_t next = uint32_t{mcb} + Size(mcb) + 1;
  return next < map::kMemoryTopSeg ? static_cast<uint16_t>(next) : uint16_t{0};
}

bool Valid(uint16_t mcb) { return Type(mcb) == kMid || Type(mcb) == kLast; }

// Cuts `mcb` to `paragraphs` and makes the rest a free block behind it.
void Split(uint16_t mcb, uint16_t paragraphs) {
  const uint16_t size = Size(mcb);
  if (size <= paragraphs) return;
  const uint16_t rest = static_cast<uint16_t>(mcb + paragraphs + 1);
  SetType(rest, Type(mcb));
  SetOwner(rest, 0);
  SetSize(rest, static_cast<uint16_t>(size - paragraphs - 1));
  SetType(mcb, kMid);
  SetSize(mcb, paragraphs);
}

}  // namespace

DosMemory::DosMemory(Machine& machine) : machine_(machine) {
  // At start the program owns all conventional memory above the first control block, as
  // DOS gives it to a program it loads; the program's start-up hands back what it does not use.
  const uint16_t first = map::kFirstMcbSeg;
  SetType(first, kLast);
  SetOwner(first, machine_.program().psp_seg);
  SetSize(first, static_cast<uint16_t>(map::kMemoryTopSeg - first - 1));
  const char name[8] = {'O', 'R', 'R', 'E', 'R', 'I', 'X', 0};
  std::copy_n(name, 8, bus::At(first, 8));
}

bool DosMemory::MergeFollowing(uint16_t mcb, bool force, DosMemError& error) {
  while ((force || Owner(mcb) == 0) && Type(mcb) == kMid) {
    const uint16_t next = Following(mcb);
    if (next == 0 || !Valid(next)) {
      error = {kDosErrChainBroken};
      return false;
    }
    if (Owner(next) != 0) break;
    const uint32_t merged = uint32_t{Size(mcb)} + Size(next) + 1;
    SetType(mcb, Type(next));
    SetSize(mcb, static_cast<uint16_t>(merged));
  }
  return true;
}

std::optional<uint16_t> DosMemory::FindBlock(uint16_t block_seg, DosMemError& error) const {
  for (uint16_t mcb = map::kFirstMcbSeg;;) {
    if (!Valid(mcb)) {
      error = {kDosErrChainBroken};
      return std::nullopt;
    }
    if (mcb + 1 == block_seg) return mcb;
    if (Type(mcb) == kLast) break;
    mcb = Following(mcb);
    if (mcb == 0) {
      error = {kDosErrChainBroken};
      return std::nullopt;
    }
  }
  error = {kDosErrBadBlock};
  return std::nullopt;
}

std::optional<uint16_t> DosMemory::Allocate(uint16_t paragraphs, uint16_t owner,
                                            DosMemError& error) {
  uint16_t largest = 0;
  for (uint16_t mcb = map::kFirstMcbSeg;;) {
    if (!Valid(mcb)) {
      error = {kDosErrChainBroken};
      return std::nullopt;
    }
    if (Owner(mcb) == 0) {
      if (!MergeFollowing(mcb, false, error)) return std::nullopt;
      if (Size(mcb) >= paragraphs) {
        Split(mcb, paragraphs);
        SetOwner(mcb, owner);
        return static_cast<uint16_t>(mcb + 1);
      }
      largest = std::max(largest, Size(mcb));
    }
    if (Type(mcb) == kLast) break;
    mcb = Following(mcb);
    if (mcb == 0) {
      error = {kDosErrChainBroken};
      return std::nullopt;
    }
  }
  error = {kDosErrNoMemory, largest};
  return std::nullopt;
}

bool DosMemory::Free(uint16_t block_seg, DosMemError& error) {
  const std::optional<uint16_t> mcb = FindBlock(block_seg, error);
  if (!mcb) return false;
  SetOwner(*mcb, 0);
  return true;
}

bool DosMemory::Resize(uint16_t block_seg, uint16_t paragraphs, DosMemError& error) {
  const std::optional<uint16_t> found = FindBlock(block_seg, error);
  if (!found) return false;
  const uint16_t mcb = *found;
  const uint16_t before = Size(mcb);
  if (!MergeFollowing(mcb, true, error)) return false;
  if (Size(mcb) < paragraphs) {
    const uint16_t largest = Size(mcb);
    Split(mcb, before);  // the block keeps the size it had
    error = {kDosErrNoMemory, largest};
    return false;
  }
  Split(mcb, paragraphs);
  // A shrunk block's remainder joins the free block behind it, if there is one.
  if (Size(mcb) == paragraphs && Type(mcb) == kMid) {
    const uint16_t rest = Following(mcb);
    if (rest != 0 && Valid(rest) && Owner(rest) == 0) MergeFollowing(rest, false, error);
  }
  return true;
}

int DosMemory::Walk(McbInfo* out, int capacity) const {
  int n = 0;
  for (uint16_t mcb = map::kFirstMcbSeg; mcb != 0 && Valid(mcb) && n < capacity;) {
    out[n++] = {mcb, Type(mcb), Owner(mcb), Size(mcb)};
    if (Type(mcb) == kLast) break;
    mcb = Following(mcb);
  }
  return n;
}

}  // namespace pc
