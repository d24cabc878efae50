#include "key_input.h"

#include "pc_keys.h"

namespace pc {
namespace {

constexpr char kEscape = '\x1B';

struct Sequence {
  std::string_view bytes;
  uint16_t key_word;
};

// Cursor keys in normal (CSI) and application (SS3) mode, the VT220 editing keys, the
// function keys of xterm, the VT220 and the Linux console, and the keypad's Enter and grey
// keys in application mode.
constexpr Sequence kCommon[] = {
    {"\x1B[A", keys::kUp},        {"\x1B[B", keys::kDown},     {"\x1B[C", keys::kRight},
    {"\x1B[D", keys::kLeft},      {"\x1BOA", keys::kUp},       {"\x1BOB", keys::kDown},
    {"\x1BOC", keys::kRight},     {"\x1BOD", keys::kLeft},     {"\x1B[H", keys::kHome},
    {"\x1B[F", keys::kEnd},       {"\x1BOH", keys::kHome},     {"\x1BOF", keys::kEnd},
    {"\x1B[1~", keys::kHome},     {"\x1B[4~", keys::kEnd},     {"\x1B[7~", keys::kHome},
    {"\x1B[8~", keys::kEnd},      {"\x1B[2~", keys::kIns},     {"\x1B[3~", keys::kDel},
    {"\x1B[5~", keys::kPgUp},     {"\x1B[6~", keys::kPgDn},    {"\x1B[Z", keys::kShiftTab},
    {"\x1BOP", keys::F(1)},       {"\x1BOQ", keys::F(2)},      {"\x1BOR", keys::F(3)},
    {"\x1BOS", keys::F(4)},       {"\x1B[11~", keys::F(1)},    {"\x1B[12~", keys::F(2)},
    {"\x1B[13~", keys::F(3)},     {"\x1B[14~", keys::F(4)},    {"\x1B[15~", keys::F(5)},
    {"\x1B[17~", keys::F(6)},     {"\x1B[18~", keys::F(7)},    {"\x1B[19~", keys::F(8)},
    {"\x1B[20~", keys::F(9)},     {"\x1B[21~", keys::F(10)},   {"\x1B[[A", keys::F(1)},
    {"\x1B[[B", keys::F(2)},      {"\x1B[[C", keys::F(3)},     {"\x1B[[D", keys::F(4)},
    {"\x1B[[E", keys::F(5)},      {"\x1BOM", keys::kEnter},    {"\x1BOk", keys::kGreyPlus},
    {"\x1BOm", keys::kGreyMinus}, {"\x1BOj", keys::kGreyStar},
};

// The key word of one byte that is not part of a sequence; 0 when no PC key gives it.
uint16_t ByteKey(uint8_t byte) {
  if (byte == 0x7F) return keys::kBackspace;  // what most terminals send for Backspace
  return keys::AsciiKeyWord(byte);
}

}  // namespace

KeyDecoder::KeyDecoder(std::vector<std::pair<std::string, uint16_t>> sequences)
    : sequences_(std::move(sequences)) {
  for (const Sequence& s : kCommon) sequences_.emplace_back(s.bytes, s.key_word);
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<uint16_t>& keys) {
  held_.append(bytes);
  Decode(false, keys);
}

void KeyDecoder::Flush(std::vector<uint16_t>& keys) { Decode(true, keys); }

// Precondition: what was held from earlier calls is at the front of held_. `final`: no
// more bytes will complete a sequence begun there.
void KeyDecoder::Decode(bool final, std::vector<uint16_t>& keys) {
  size_t at = 0;
  while (at < held_.size()) {
    const std::string_view rest = std::string_view(held_).substr(at);
    if (rest[0] != kEscape) {
      if (const uint16_t key = ByteKey(static_cast<uint8_t>(rest[0]))) keys.push_back(key);
      ++at;
      continue;
    }
    // The longest known sequence at the front, and whether the bytes so far could still
    // grow into a longer one.
    size_t matched = 0;
    uint16_t key = 0;
    bool could_grow = false;
    for (const auto& [seq, word] : sequences_) {
      if (seq.size() <= rest.size()) {
        if (rest.substr(0, seq.size()) == seq && seq.size() > matched) {
          matched = seq.size();
          key = word;
        }
      } else if (std::string_view(seq).substr(0, rest.size()) == rest) {
        could_grow = true;
      }
    }
    if (could_grow && !final) break;
    if (matched > 0) {
      keys.push_back(key);
      at += matched;
      continue;
    }
    // A sequence no table knows is dropped whole, so that its bytes do not arrive as typed
    // characters: SS3 (ESC O) takes one more byte, a control sequence (ESC [) parameters
    // and a final byte from 40h to 7Eh.
    if (rest.size() >= 2 && rest[1] == 'O') {
      if (rest.size() >= 3) {
        at += 3;
        continue;
      }
      if (!final) break;
    }
    if (rest.size() >= 2 && rest[1] == '[') {
      size_t end = 2;
      while (end < rest.size() && (rest[end] < 0x40 || rest[end] > 0x7E)) ++end;
      if (end < rest.size()) {
        at += end + 1;
        continue;
      }
      if (!final) break;
    }
    keys.push_back(keys::kEsc);
    ++at;
  }
  held_.erase(0, at);
}

}  // namespace pc
