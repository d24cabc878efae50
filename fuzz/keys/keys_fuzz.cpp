// The terminal key decoder over arbitrary bytes: it must not crash, must give the same keys
// however the bytes are split into reads, must give only key words a PC keyboard has, and
// must make at most one key of one control sequence and none of a broken one.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "key_input.h"
#include "pc_keys.h"

namespace {

namespace keys = pc::keys;

std::set<uint16_t> Vocabulary() {
  std::set<uint16_t> words;
  for (unsigned mods = 0; mods < 8; ++mods) {
    for (int b = 0; b < 256; ++b) words.insert(keys::ByteKeyWord(static_cast<uint8_t>(b), mods));
    for (int k = 0; k < static_cast<int>(keys::Key::Count); ++k) {
      words.insert(keys::KeyWord(static_cast<keys::Key>(k), mods));
    }
    for (uint32_t c = 0; c < 0x80; ++c) words.insert(keys::CharKeyWord(c, mods));
    for (uint32_t c = 57399; c < 57420; ++c) words.insert(keys::CharKeyWord(c, mods));
  }
  words.erase(0);
  return words;
}

std::vector<uint16_t> Decode(std::string_view bytes, size_t chunk) {
  pc::KeyDecoder decoder;
  std::vector<uint16_t> got;
  for (size_t at = 0; at < bytes.size(); at += chunk) decoder.Feed(bytes.substr(at, chunk), got);
  decoder.Flush(got);
  return got;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::set<uint16_t> vocabulary = Vocabulary();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::vector<uint16_t> whole = Decode(bytes, bytes.size() + 1);
  Check(Decode(bytes, 1) == whole);
  Check(whole.size() <= bytes.size());
  for (const uint16_t word : whole) Check(vocabulary.count(word) == 1);

  // The bytes as the parameters of one control sequence between two letters: ended by a
  // final byte it gives at most one key, cut short by a carriage return none.
  std::string params;
  for (const char c : bytes.substr(0, bytes.size() > 0 ? bytes.size() - 1 : 0)) {
    params += static_cast<char>(0x30 + (static_cast<uint8_t>(c) & 0x0F));
  }
  const char final = static_cast<char>(0x40 + (size > 0 ? data[size - 1] % 0x3F : 0));
  const std::vector<uint16_t> framed = Decode("a\x1B[" + params + final + "b", 64);
  Check(framed.size() >= 2 && framed.size() <= 3);
  Check(framed.front() == keys::AsciiKeyWord('a') && framed.back() == keys::AsciiKeyWord('b'));
  const std::vector<uint16_t> broken = Decode("a\x1B[" + params + "\r", 64);
  Check(broken == std::vector<uint16_t>{keys::AsciiKeyWord('a'), keys::kEnter});
  return 0;
}
