// Fuzzes DOS memory: any sequence of allocations, frees and resizes keeps the chain of
// control blocks whole and never hands out a block that overlaps another.
//
// Every input starts from the chain as DOS leaves it for a program it has loaded: one block,
// the program's, over all of memory. Each operation is an op byte and its operands:
//   op & 3 = 0  allocate: the size
//   op & 3 = 1  free a block in use: its index among them (one byte)
//   op & 3 = 2  resize a block in use: its index, then the size
// (with no block in use these two do nothing)
//   op & 3 = 3  free (op & 8) or resize a segment that is the start of no block: two bytes,
//               then for a resize the size
// A size is one byte when op & 4 is set, else two bytes below A000h.
//
// After every operation the chain must run from 0100h to A000h block after block, 'M' up
// to the one 'Z', with exactly the blocks in use owned, at their sizes; each block in use
// keeps the bytes written at its start and its end; and each answer must be the one DOS
// gives. Any failure traps.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "bus.h"
#include "dos_memory.h"
#include "fuzz_input.h"
#include "headless.h"
#include "machine.h"
#include "memory_map.h"

namespace {

void Check(bool ok) { FuzzCheck(ok); }

struct Block {
  uint16_t seg;  // the block's own segment, behind its control block
  uint16_t size;
  uint16_t owner;
};

// A block's first and last paragraph carry its owner, so that a block handed out over it,
// or a control block written into it, shows.
void Mark(const Block& b) {
  if (b.size == 0) return;
  for (uint16_t i = 0; i < 16; i += 2) {
    bus::Poke16(b.seg, i, b.owner);
    bus::Poke16(static_cast<uint16_t>(b.seg + b.size - 1), i, b.owner);
  }
}

bool Marked(const Block& b) {
  if (b.size == 0) return true;
  for (uint16_t i = 0; i < 16; i += 2) {
    if (bus::Peek16(b.seg, i) != b.owner) return false;
    if (bus::Peek16(static_cast<uint16_t>(b.seg + b.size - 1), i) != b.owner) return false;
  }
  return true;
}

// Room for the longest chain: every block at least its control block.
pc::McbInfo chain[pc::map::kMemoryTopSeg - pc::map::kFirstMcbSeg];

// Walks the chain and checks its shape and the blocks in use; returns the block count.
int CheckChain(pc::DosMemory& memory, const std::vector<Block>& used) {
  const int n = memory.Walk(chain, static_cast<int>(std::size(chain)));
  Check(n > 0);
  uint32_t at = pc::map::kFirstMcbSeg;
  size_t owned = 0;
  for (int i = 0; i < n; ++i) {
    const pc::McbInfo& b = chain[i];
    Check(b.seg == at);
    Check(b.type == (i == n - 1 ? 'Z' : 'M'));
    at += uint32_t{b.size} + 1;
    if (b.owner != 0) ++owned;
  }
  Check(at == pc::map::kMemoryTopSeg);
  Check(owned == used.size());
  for (const Block& u : used) {
    Check(Marked(u));
    Check(bus::Peek16(static_cast<uint16_t>(u.seg - 1), 1) == u.owner);
    Check(bus::Peek16(static_cast<uint16_t>(u.seg - 1), 3) == u.size);
  }
  return n;
}

// The chain block whose own segment is seg.
const pc::McbInfo* ChainBlock(int n, uint16_t seg) {
  for (int i = 0; i < n; ++i) {
    if (chain[i].seg + 1 == seg) return &chain[i];
  }
  return nullptr;
}

uint16_t Size(FuzzInput& in, uint8_t op) {
  if ((op & 4) != 0) return in.Byte();
  return static_cast<uint16_t>(in.Bits(2) % pc::map::kMemoryTopSeg);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static pc::HeadlessHost host;
  static pc::Machine machine(host);
  pc::DosMemory memory(machine);  // the chain as DOS leaves it for a loaded program

  const uint16_t psp = machine.program().psp_seg;
  std::vector<Block> used = {{psp, static_cast<uint16_t>(pc::map::kMemoryTopSeg - psp), psp}};
  Mark(used[0]);
  uint16_t next_owner = 0x2000;
  int n = CheckChain(memory, used);

  FuzzInput in{data, size};
  while (!in.Empty()) {
    const uint8_t op = in.Byte();
    pc::DosMemError error{0};
    switch (op & 3) {
      case 0: {
        const uint16_t paragraphs = Size(in, op);
        const uint16_t owner = next_owner++;
        // First fit: the first run of free blocks that, joined, holds the size.
        std::optional<uint16_t> expected;
        uint32_t largest = 0;
        for (int i = 0; i < n && !expected;) {
          if (chain[i].owner != 0) {
            ++i;
            continue;
          }
          uint32_t run = chain[i].size;
          int j = i + 1;
          for (; j < n && chain[j].owner == 0; ++j) run += uint32_t{chain[j].size} + 1;
          if (run >= paragraphs) expected = static_cast<uint16_t>(chain[i].seg + 1);
          if (run > largest) largest = run;
          i = j;
        }
        const std::optional<uint16_t> seg = memory.Allocate(paragraphs, owner, error);
        Check(seg == expected);
        if (seg) {
          const Block b{*seg, paragraphs, owner};
          for (const Block& u : used) {
            Check(uint32_t{b.seg} + b.size < u.seg || uint32_t{u.seg} + u.size < b.seg);
          }
          used.push_back(b);
          Mark(b);
        } else {
          Check(error.code == pc::kDosErrNoMemory && error.largest == largest);
        }
        break;
      }
      case 1:
      case 2: {
        if (used.empty()) break;  // even the program's block was given back
        const size_t i = in.Byte() % used.size();
        if ((op & 3) == 1) {
          Check(memory.Free(used[i].seg, error));
          used.erase(used.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
        const uint16_t paragraphs = Size(in, op);
        if (memory.Resize(used[i].seg, paragraphs, error)) {
          used[i].size = paragraphs;
          Mark(used[i]);
        } else {
          Check(error.code == pc::kDosErrNoMemory && error.largest < paragraphs &&
                error.largest >= used[i].size);
        }
        break;
      }
      default: {
        const auto seg = static_cast<uint16_t>(in.Bits(2));
        const bool free = (op & 8) != 0;
        const uint16_t paragraphs = free ? 0 : Size(in, op);
        if (ChainBlock(n, seg) != nullptr) break;  // a block after all
        Check(!(free ? memory.Free(seg, error) : memory.Resize(seg, paragraphs, error)));
        Check(error.code == pc::kDosErrBadBlock);
        break;
      }
    }
    n = CheckChain(memory, used);
  }
  return 0;
}
