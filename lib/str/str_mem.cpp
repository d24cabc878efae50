// Memory blocks in the data segment and in far memory.
#include <cstring>

#include "bus.h"
#include "str.h"

void* MemFill(void* dst, uint8_t byte, uint16_t n) { return std::memset(dst, byte, n); }

void* MemFillW(void* dst, uint16_t word, uint16_t n) {
  const uint8_t bytes[2] = {bus::Lo(word), bus::Hi(word)};
  auto* p = static_cast<uint8_t*>(dst);
  for (uint16_t i = 0; i < n; ++i) std::memcpy(p + 2 * size_t{i}, bytes, 2);
  return dst;
}

void* MemFillAlt(void* dst, uint8_t byte, uint16_t n) {
  auto* p = static_cast<uint8_t*>(dst);
  for (uint16_t i = 0; i < n; ++i) p[2 * size_t{i}] = byte;
  return dst;
}

void* MemCopyAlt(void* dst, const void* src, uint16_t n) {
  auto* p = static_cast<uint8_t*>(dst);
  const auto* q = static_cast<const uint8_t*>(src);
  for (uint16_t i = 0; i < n; ++i) p[2 * size_t{i}] = q[i];
  return dst;
}

void* MemMove(void* dst, const void* src, uint16_t n) { return std::memmove(dst, src, n); }

int16_t MemCmp(const void* a, const void* b, uint16_t n) {
  const int r = std::memcmp(a, b, n);
  return r < 0 ? int16_t{-1} : r > 0 ? int16_t{1} : int16_t{0};
}

// A segment:offset and a count address bytes of the machine's memory, which is large
// enough for any such block; memmove gives the overlap rule of the normalised moves (equal
// addresses copy nothing that changes, a source above the destination copies forwards).
void FarFill(uint16_t seg, uint16_t off, uint8_t byte, uint16_t n) {
  std::memset(bus::At(seg, off), byte, n);
}

void FarFillW(uint16_t seg, uint16_t off, uint16_t word, uint16_t n) {
  MemFillW(bus::At(seg, off), word, n);
}

void FarMove(uint16_t dseg, uint16_t doff, uint16_t sseg, uint16_t soff, uint16_t n) {
  std::memmove(bus::At(dseg, doff), bus::At(sseg, soff), n);
}

void FarPut(uint16_t dseg, uint16_t doff, const void* src, uint16_t n) {
  std::memmove(bus::At(dseg, doff), src, n);
}

void FarGet(void* dst, uint16_t sseg, uint16_t soff, uint16_t n) {
  std::memmove(dst, bus::At(sseg, soff), n);
}

uint16_t StrLenFar(uint16_t seg, uint16_t off) {
  const uint8_t* p = bus::At(seg, off);
  uint16_t n = 0;
  while (n < 0xFFFF && p[n] != 0) ++n;
  return n;
}
