// How much of the program heap is left, for tests that check the library gives back what it
// takes.
#pragma once

#include <cstdint>

// Bytes the heap could still hand out in one block: the largest size SyTryAlloc grants,
// found by asking it (each block it grants is freed at once).
uint16_t SyHeapLargest();
