// The program heap: the near heap of the 64 KB data segment, in the machine's memory.
//
// First fit over a chain of blocks, each behind a 16-byte header that holds its size and
// whether it is in use; neighbouring free blocks are joined as the search passes them, so
// that a program that frees what it takes never runs out. The payload is 16-byte aligned,
// which any record of the library needs. The heap's own state lives in the data segment,
// just below the first block, so a fresh machine has a fresh heap.
#include <cstring>

#include "bus.h"
#include "sy_err.h"

namespace {

constexpr uint32_t kHeader = 16;
constexpr uint32_t kMagic = 0x48454150;  // "HEAP": the heap has been laid out
constexpr uint16_t kUsed = 0xA110;
constexpr uint16_t kFree = 0xF4EE;

struct BlockHeader {
  uint32_t size;   // the whole block, header included; a multiple of 16
  uint16_t state;  // kUsed or kFree
  uint8_t pad[10];
};
static_assert(sizeof(BlockHeader) == kHeader);

struct Heap {
  uint8_t* begin;
  uint8_t* end;
};

BlockHeader* HeaderAt(uint8_t* p) { return reinterpret_cast<BlockHeader*>(p); }

Heap TheHeap() {
  const bus::ProgramLayout layout = bus::Program();
  uint8_t* const data = bus::At(layout.data_seg, 0);
  uint8_t* const begin = data + layout.heap_begin;
  uint8_t* const end = data + layout.heap_end;
  uint8_t* const state = begin - kHeader;
  uint32_t magic;
  std::memcpy(&magic, state, sizeof magic);
  if (magic != kMagic) {
    std::memcpy(state, &kMagic, sizeof kMagic);
    BlockHeader* first = HeaderAt(begin);
    *first = BlockHeader{static_cast<uint32_t>(end - begin), kFree, {}};
  }
  return {begin, end};
}

// Joins the free blocks that follow a free block into it.
void JoinFollowing(BlockHeader* block, const Heap& heap) {
  uint8_t* const p = reinterpret_cast<uint8_t*>(block);
  for (uint8_t* q = p + block->size; q < heap.end && HeaderAt(q)->state == kFree;
       q = p + block->size) {
    block->size += HeaderAt(q)->size;
  }
}

uint8_t* Allocate(uint16_t size) {
  if (size == 0) return nullptr;
  const uint32_t need = (uint32_t{size} + kHeader + 15) & ~uint32_t{15};
  const Heap heap = TheHeap();
  for (uint8_t* p = heap.begin; p < heap.end;) {
    BlockHeader* block = HeaderAt(p);
    if (block->state == kFree) {
      JoinFollowing(block, heap);
      if (block->size >= need) {
        if (block->size - need >= kHeader + 16) {
          *HeaderAt(p + need) = BlockHeader{block->size - need, kFree, {}};
          block->size = need;
        }
        block->state = kUsed;
        std::memset(p + kHeader, 0, block->size - kHeader);
        return p + kHeader;
      }
    } else if (block->state != kUsed) {
      bus::Fault("the program heap is corrupted");
    }
    p += block->size;
  }
  return nullptr;
}

}  // namespace

void* SyTryAlloc(uint16_t size) { return Allocate(size); }

void* SyAlloc(uint16_t size) {
  void* block = Allocate(size);
  if (block == nullptr) SyLongJmp(SyErrNoMem);
  return block;
}

void SyFree(void* block) {
  if (block == nullptr) return;
  const Heap heap = TheHeap();
  uint8_t* const p = static_cast<uint8_t*>(block) - kHeader;
  if (p < heap.begin || p >= heap.end || HeaderAt(p)->state != kUsed) {
    bus::Fault("SyFree was given a block the program heap did not hand out");
  }
  HeaderAt(p)->state = kFree;
}
