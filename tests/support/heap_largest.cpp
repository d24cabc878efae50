#include "heap_largest.h"

#include "sy_err.h"

// Asked through the allocator itself, so the answer follows its rounding and its joining of
// free neighbours without knowing the heap's layout.
uint16_t SyHeapLargest() {
  uint32_t fits = 0;         // a size known to fit (0 always does)
  uint32_t fails = 0x10000;  // a size known not to
  while (fails - fits > 1) {
    const uint32_t size = fits + (fails - fits) / 2;
    void* block = SyTryAlloc(static_cast<uint16_t>(size));
    if (block != nullptr) {
      SyFree(block);
      fits = size;
    } else {
      fails = size;
    }
  }
  return static_cast<uint16_t>(fits);
}
