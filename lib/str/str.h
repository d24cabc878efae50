// Strings, memory blocks and integers: the library's own primitives.
//
// Strings are zero-terminated 8-bit text compared unsigned; lengths and counts are 16-bit.
// Bounded operations take the buffer's size including the terminating zero and never write
// beyond it. Far operations address memory of the machine as segment:offset.
#pragma once

#include <cstdint>

// Integer scanning. Each scan resets the scan state that the queries below report.
int16_t StrScanInt(const char** cursor, int16_t base, int16_t is_signed);
uint16_t StrToHex(const char* text);
uint16_t StrToOct(const char* text);
int16_t StrToInt(const char* text);
uint16_t StrToUInt(const char* text);
int16_t StrScanDigits();   // digits taken by the last scan
const char* StrScanEnd();  // where it stopped
int16_t StrScanClean();    // nonzero when only blanks follow the number
void StrScanFail();        // marks the last scan as having taken no digit

// Integer to text, into a caller's buffer (33 bytes hold any value in any base).
char* StrFromULong(char* buf, uint32_t value, int16_t base);
char* StrFromLong(char* buf, int32_t value, int16_t base);
char* StrFromInt(char* buf, int16_t value, int16_t base);
char* StrFromUInt(char* buf, uint16_t value, int16_t base);

// Editing in place; each returns the destination.
char* StrPrepend(char* s, char ch);
char* StrPrependN(char* s, char ch, uint16_t size);
char* StrInsert(char* dst, const char* src);
char* StrInsertN(char* dst, const char* src, uint16_t size);
char* StrDelFront(char* s, int16_t n);
char* StrJustify(char* s, int16_t width, int16_t justification, char pad);

// Primitives.
uint16_t StrLen(const char* s);
uint16_t StrLenFar(uint16_t seg, uint16_t off);
char* StrCpy(char* dst, const char* src);
char* StrCpyN(char* dst, const char* src, uint16_t size);
char* StrCat(char* dst, const char* src);
int16_t StrCmp(const char* a, const char* b);
int16_t StrNCmp(const char* a, const char* b, int16_t n);
int16_t StrIndex(char ch, const char* s);
int16_t StrIndexNot(char ch, const char* s);
const char* StrSkipBlank(const char* s);
int16_t StrRunAbove(uint8_t limit, const char* s);

// Memory in the data segment (or anywhere the program can point).
void* MemFill(void* dst, uint8_t byte, uint16_t n);
void* MemFillW(void* dst, uint16_t word, uint16_t n);
void* MemFillAlt(void* dst, uint8_t byte, uint16_t n);
void* MemCopyAlt(void* dst, const void* src, uint16_t n);
void* MemMove(void* dst, const void* src, uint16_t n);
int16_t MemCmp(const void* a, const void* b, uint16_t n);

// Far memory. Overlapping blocks are moved correctly.
void FarFill(uint16_t seg, uint16_t off, uint8_t byte, uint16_t n);
void FarFillW(uint16_t seg, uint16_t off, uint16_t word, uint16_t n);
void FarMove(uint16_t dseg, uint16_t doff, uint16_t sseg, uint16_t soff, uint16_t n);
void FarPut(uint16_t dseg, uint16_t doff, const void* src, uint16_t n);
void FarGet(void* dst, uint16_t sseg, uint16_t soff, uint16_t n);

// The whole status of the last scan: 1 no digit was taken, 2 only blanks follow the number.
int16_t StrScanStatus();
