// Bytes typed at the terminal to PC key words: characters and Ctrl-letters as the US
// keyboard gives them, and the escape sequences of cursor, editing and function keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc {

class KeyDecoder {
 public:
  // `sequences`: the terminal's own key strings (from terminfo); they are tried before the
  // sequences common to xterm, the VT220 and the Linux console.
  explicit KeyDecoder(std::vector<std::pair<std::string, uint16_t>> sequences = {});

  // Decodes what it can of the bytes so far and appends the key words to `keys`. Bytes that
  // may begin an escape sequence are held until more arrive or Flush is called.
  void Feed(std::string_view bytes, std::vector<uint16_t>& keys);
  // Something is held: the caller waits briefly for the rest of a sequence, then flushes.
  bool Pending() const { return !held_.empty(); }
  // No more bytes came: what is held is an Esc key and characters.
  void Flush(std::vector<uint16_t>& keys);

 private:
  void Decode(bool final, std::vector<uint16_t>& keys);

  std::vector<std::pair<std::string, uint16_t>> sequences_;
  std::string held_;
};

}  // namespace pc
