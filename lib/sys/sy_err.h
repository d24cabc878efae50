// Error traps, record signatures and allocation from the program heap.
//
// An error is a signed 16-bit code raised with SyLongJmp. With a trap armed it resumes the
// innermost trap's save point; with none it runs the untrapped-error hooks, writes a one-line
// message through the video BIOS and ends the program with the code's low byte.
#pragma once

#include <csetjmp>
#include <cstdint>

inline constexpr int16_t SyErrBadSig = -257;  // FEFFh: a null or wrong record
inline constexpr int16_t SyErrNoMem = -258;   // FEFEh: the heap is exhausted

// Signatures of the library's record families.
inline constexpr uint16_t SySigWindow = 0x7F05;
inline constexpr uint16_t SySigField = 0x7C01;
inline constexpr uint16_t SySigIsrHook = 0x7B01;
inline constexpr uint16_t SySigTimer = 0x7A01;

// Raises SyErrBadSig unless `record` points at `signature` (a low byte of 0 matches the
// whole family by its high byte).
void SyCheckSig(const void* record, uint16_t signature);

// Zero-filled blocks from the program heap, the 64 KB data segment's near heap. SyAlloc
// never returns null: an exhausted heap raises SyErrNoMem. A size of 0 gets no block.
void* SyAlloc(uint16_t size);
void* SyTryAlloc(uint16_t size);
void SyFree(void* block);

// Traps. Arm one with
//     if (setjmp(SyTrap()) == 0) { ...guarded...; SyUntrap(); } else { ...SyErrGet()... }
// The save point yields 0 first and the error code when an error resumes it (0 as 1).
// Between the save point and the error, frames may hold only trivially destructible
// objects: the resumption is a non-local jump.
std::jmp_buf& SyTrap();
void SyUntrap();
[[noreturn]] void SyLongJmp(int16_t code);

using SyHookFn = void (*)();
using SyErrTextFn = void (*)(int16_t code);
SyHookFn SySetTermHook(SyHookFn fn);
SyHookFn SySetExitHook(SyHookFn fn);
SyErrTextFn SySetErrTextHook(SyErrTextFn fn);

int16_t SyErrGet();
void SyErrSet(int16_t code);
void SyErrClear();

// Ends the program at once through DOS function 4Ch with the low byte of `code`.
[[noreturn]] void SyExit(int16_t code);

// Text through the video BIOS, bypassing any window system.
void SyTtyPuts(const char* text);
void SyTtyPutc(char ch);
