// DOS memory: the chain of memory control blocks from the first one up to A000h.
//
// Each block is preceded by a 16-byte control block: a type byte ('M', or 'Z' for the last),
// the owner's PSP segment (0 when free), the size in paragraphs (control block excluded) and
// an 8-byte name. The chain lives in the machine's memory, where a program could walk it.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

class Machine;

// DOS error codes of the memory functions.
inline constexpr uint16_t kDosErrInvalidFunction = 1;
inline constexpr uint16_t kDosErrChainBroken = 7;
inline constexpr uint16_t kDosErrNoMemory = 8;
inline constexpr uint16_t kDosErrBadBlock = 9;

struct DosMemError {
  uint16_t code;         // 7, 8 or 9
  uint16_t largest = 0;  // with 8: the largest block that could have been had
};

struct McbInfo {
  uint16_t seg;    // the control block's own segment
  uint8_t type;    // 'M' or 'Z'
  uint16_t owner;  // 0 when free
  uint16_t size;   // paragraphs
};

class DosMemory {
 public:
  explicit DosMemory(Machine& machine);

  // Function 48h: a block of `paragraphs`, first fit. Returns its segment.
  std::optional<uint16_t> Allocate(uint16_t paragraphs, uint16_t owner, DosMemError& error);
  // Function 49h.
  bool Free(uint16_t block_seg, DosMemError& error);
  // Function 4Ah: grows or shrinks a block in place.
  bool Resize(uint16_t block_seg, uint16_t paragraphs, DosMemError& error);

  // The chain as it stands, for tests and diagnostics. Stops at a broken link.
  int Walk(McbInfo* out, int capacity) const;

 private:
  // Merges the free blocks that follow `mcb` into it while `mcb` is free or `force` is set.
  bool MergeFollowing(uint16_t mcb, bool force, DosMemError& error);
  std::optional<uint16_t> FindBlock(uint16_t block_seg, DosMemError& error) const;

  Machine& machine_;
};

}  // namespace pc
