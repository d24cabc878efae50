// Fuzzes the format engine, the floating-point conversion and time formatting.
//
// The first byte chooses what an input drives:
//   0  StrFmtNV: size (2 bytes), flags (1: the float conversion installed, 2: the time
//      conversion for the run), the format up to a zero byte, then arguments, each a tag
//      byte and its value: 2, 4 or 8 bytes, a string (length byte and bytes) or a null
//      string;
//   1  FltFmt: the double's 64-bit pattern, the conversion character, the precision;
//   2  TmFormatN: the time (4 bytes), the size (2 bytes), the format.
// Destinations lie between guard regions, checked after every call, and the text must end
// inside its size; any failure traps.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "flt_fmt.h"
#include "fuzz_input.h"
#include "str_fmt.h"
#include "tm_format.h"

namespace {

constexpr size_t kGuard = 32;
constexpr uint8_t kFill = 0xA5;

using Input = FuzzInput;

void Check(bool ok) { FuzzCheck(ok); }

// A destination of `size` bytes between two guard regions.
struct Guarded {
  explicit Guarded(size_t bytes) : size(bytes), area(bytes + 2 * kGuard, kFill) {}
  char* Dest() { return reinterpret_cast<char*>(area.data() + kGuard); }
  void Verify() const {
    for (size_t i = 0; i < kGuard; ++i) {
      Check(area[i] == kFill);
      Check(area[kGuard + size + i] == kFill);
    }
    if (size > 0) Check(std::memchr(area.data() + kGuard, 0, size) != nullptr);
  }
  size_t size;
  std::vector<uint8_t> area;
};

void ResetEngine() {
  StrFmtSetFlt(nullptr);
  StrFmtSetConv(nullptr);
  char scratch[2];
  StrFmtN(scratch, 2, "%p0");
  TmSetNames(0, nullptr);
}

void FuzzEngine(Input& in) {
  const auto size = static_cast<uint16_t>(in.Bits(2));
  const uint8_t flags = in.Byte();
  const std::string format = in.Text();
  std::vector<uint8_t> block;
  std::vector<uint16_t> text_at;
  std::deque<std::string> texts;  // stable addresses for the packed pointers
  while (!in.Empty() && block.size() < 4096) {
    const uint8_t tag = in.Byte();
    switch (tag % 5) {
      case 0:
      case 1:
      case 2: {
        const size_t n = size_t{2} << (tag % 5);
        for (size_t i = 0; i < n; ++i) block.push_back(in.Byte());
        break;
      }
      case 3:
      case 4: {
        const char* text = nullptr;
        if (tag % 5 == 3) {
          const size_t length = in.Byte() % 80;
          std::string& s = texts.emplace_back();
          for (size_t i = 0; i < length && !in.Empty(); ++i) s += static_cast<char>(in.Byte());
          text = s.c_str();
        }
        text_at.push_back(static_cast<uint16_t>(block.size()));
        block.resize(block.size() + kStrArgTextBytes);
        std::memcpy(block.data() + block.size() - kStrArgTextBytes, &text, sizeof text);
        break;
      }
    }
  }
  if ((flags & 1) != 0) StrFmtFlts();
  if ((flags & 2) != 0) StrFmtSetConv(TmFmtConv);
  Guarded out(size);
  const StrFmtArgs args{block.data(), block.size(), text_at.data(), text_at.size(), 0};
  Check(StrFmtNV(out.Dest(), size, format.c_str(), args) == out.Dest());
  out.Verify();
}

void FuzzFlt(Input& in) {
  double value;
  const uint64_t bits = in.Bits(8);
  std::memcpy(&value, &bits, sizeof value);
  const auto conv = static_cast<char>(in.Byte());
  const auto precision = static_cast<int16_t>(in.Bits(2));
  Guarded out(kStrFmtFltBuf);
  char* text = out.Dest();
  FltFmt(text, value, conv, precision);
  out.Verify();
  const size_t length = std::strlen(text);
  Check(length > 0 && length <= size_t{kFltMaxText});
  for (size_t i = 0; i < length; ++i) Check(std::strchr("0123456789.+-EINFA", text[i]) != nullptr);
}

void FuzzTime(Input& in) {
  const auto t = static_cast<EpochSeconds>(in.Bits(4));
  const auto size = static_cast<uint16_t>(in.Bits(2));
  const std::string format = in.Text();
  Guarded out(size);
  TmFormatN(out.Dest(), size, format.c_str(), t);
  out.Verify();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  ResetEngine();
  switch (in.Byte() % 3) {
    case 0:
      FuzzEngine(in);
      break;
    case 1:
      FuzzFlt(in);
      break;
    default:
      FuzzTime(in);
      break;
  }
  return 0;
}
