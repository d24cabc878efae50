#include "key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_keys.h"

namespace {

using pc::KeyDecoder;
namespace keys = pc::keys;

std::vector<uint16_t> DecodeAll(KeyDecoder& decoder,
                                std::initializer_list<std::string_view> reads) {
  std::vector<uint16_t> got;
  for (const std::string_view bytes : reads) decoder.Feed(bytes, got);
  decoder.Flush(got);
  return got;
}

TEST(KeyDecoder, BytesAndSequencesBecomeKeyWords) {
  const struct {
    const char* name;
    std::initializer_list<std::string_view> reads;
    std::vector<uint16_t> want;
  } cases[] = {
      {"letters", {"aZ"}, {0x1E61, 0x2C5A}},
      {"Enter, Tab, Backspace as DEL and as BS",
       {"\r\t\x7F\x08"},
       {keys::kEnter, keys::kTab, keys::kBackspace, keys::kBackspace}},
      {"Ctrl-S and Ctrl-Q reach the program", {"\x13\x11"}, {0x1F13, 0x1011}},
      {"a lone Esc", {"\x1B"}, {keys::kEsc}},
      {"Esc then a letter", {"\x1Bx"}, {keys::kEsc, 0x2D78}},
      {"cursor keys, both modes",
       {"\x1B[A\x1BOB\x1B[C\x1BOD"},
       {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
      {"editing keys",
       {"\x1B[2~\x1B[3~\x1B[1~\x1B[4~\x1B[5~\x1B[6~"},
       {keys::kIns, keys::kDel, keys::kHome, keys::kEnd, keys::kPgUp, keys::kPgDn}},
      {"function keys",
       {"\x1BOP\x1BOS\x1B[15~\x1B[21~\x1B[[A"},
       {keys::F(1), keys::F(4), keys::F(5), keys::F(10), keys::F(1)}},
      {"Shift-Tab", {"\x1B[Z"}, {keys::kShiftTab}},
      {"a sequence split over reads", {"\x1B", "[", "A"}, {keys::kUp}},
      {"unknown sequences are dropped whole", {"a\x1B[1;5Ab\x1BOpc"}, {0x1E61, 0x3062, 0x2E63}},
      {"the keypad in application mode",
       {"\x1BOM\x1BOk\x1BOm"},
       {keys::kEnter, keys::kGreyPlus, keys::kGreyMinus}},
      {"the terminal's own strings", {"\x1B[11^"}, {keys::F(1)}},
      {"bytes no PC key gives", {"\xC3\xA9\x1C"}, {}},
      {"an unfinished sequence at the end", {"\x1B["}, {keys::kEsc, 0x1A5B}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder({{"\x1B[11^", keys::F(1)}});
    EXPECT_EQ(DecodeAll(decoder, c.reads), c.want);
  }
}

TEST(KeyDecoder, HoldsTheStartOfASequenceUntilMoreComes) {
  KeyDecoder decoder;
  std::vector<uint16_t> got;
  decoder.Feed("x\x1BO", got);
  EXPECT_EQ(got, std::vector<uint16_t>{0x2D78});
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed("P", got);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(got, (std::vector<uint16_t>{0x2D78, keys::F(1)}));
}

}  // namespace
