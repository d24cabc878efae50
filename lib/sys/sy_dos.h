// DOS, interrupts, vectors, memory blocks and interrupt hooks: the library's road to the
// machine below it.
#pragma once

#include <cstdint>

#include "bus.h"

// Nine register images: AX, BX, CX, DX, DI, SI, ES, DS, BP.
using RegBlock = bus::Regs;

// Software interrupt with the registers of the block, which receives the registers that
// come back. Returns -1 if the carry flag came back set, else 0.
int16_t SyInt(uint8_t number, RegBlock* regs);
// As SyInt, returning the whole flags word (the keyboard BIOS answers in the zero flag).
uint16_t SyIntFlags(uint8_t number, RegBlock* regs);
// DOS function call; a failure's AX is kept as the last DOS error.
int16_t SyDos(RegBlock* regs);
uint16_t SyDosErrGet();
uint16_t SyDosErrSet(uint16_t code);
void SyDosErrClear();
// The interrupt handler at segment:offset, called as an interrupt (flags pushed, far call).
int16_t SyCallIsr(uint16_t seg, uint16_t off, RegBlock* regs);

void SyGetVect(uint8_t number, uint16_t* seg, uint16_t* off);
int16_t SySetVect(uint8_t number, uint16_t seg, uint16_t off);

// Interrupt hooks. A handler gets the interrupted code's registers as a block it may
// change; answering 0 ends the interrupt, anything else passes it to the previous vector.
using SyIsrFn = uint16_t (*)(RegBlock* regs);

struct IsrHook {
  uint16_t signature;   // 7B01h
  uint16_t vector;      // interrupt number (low byte)
  uint16_t stack;       // data-segment offset of the private stack block
  uint16_t stack_size;  // its size in bytes
  uint16_t code;        // data-segment offset of the stub's block (SyIsrStubSize bytes)
  uint16_t prev_off;    // the vector before the hook
  uint16_t prev_seg;
};
static_assert(sizeof(IsrHook) == 14);

uint16_t SyIsrStackSize(uint16_t bytes);
IsrHook* SyIsrHook(uint8_t number, SyIsrFn handler);
void SyIsrUnhook(IsrHook* hook);
uint16_t SyIsrStubSize();
uint16_t SyIsrStubEntry();
uint16_t SyIsrBuildStub(void* code, void* stack, uint16_t stack_size, uint16_t prev_off,
                        uint16_t prev_seg, uint16_t handler_off, uint16_t handler_seg);

// Far blocks: from DOS memory in this program (not cleared), or from the program heap
// (zero-filled) when SyFarFromHeap says so. Sizes up to 65520 bytes.
int16_t SyFarAlloc(uint32_t size, uint16_t* seg, uint16_t* off);
void SyFarFree(uint16_t seg, uint16_t off);
int16_t SyFarFromHeap();

uint16_t SyDosAlloc(uint16_t paragraphs);
int16_t SyDosFree(uint16_t seg);
uint16_t SyDosMaxAlloc();
int16_t SyDosSetBlock(uint16_t paragraphs);
int16_t SyDosGrow(uint16_t paragraphs);

uint16_t SyDataSeg();
uint16_t SyCodeSeg();
uint16_t SyPspSeg();
uint16_t SyProgParas();
uint16_t SyTopSeg();

// Segment and offset of a pointer into the data segment; a pointer made of a segment and an
// offset; the far address of a handler.
uint16_t SyPtrSeg(const void* p);
uint16_t SyPtrOff(const void* p);
void* SyFarPtr(uint16_t seg, uint16_t off);
uint16_t SyFuncSeg(SyIsrFn fn);
uint16_t SyFuncOff(SyIsrFn fn);

// Ports.
uint8_t SyInPort(uint16_t port);
void SyOutPort(uint16_t port, uint8_t value);

// The program's start-up: prepares the heap and its memory block, splits the command tail
// into words at blanks and tabs, runs `entry` and ends through DOS with its result.
[[noreturn]] void SyStart(int (*entry)(int argc, char** argv));

// Where far blocks come from: nonzero takes them from the program heap. Returns the
// previous setting. The program keeps the default, DOS memory.
int16_t SyFarUseHeap(int16_t on);
