// Bytes typed at the terminal to PC key words: characters and Ctrl-letters as the US
// keyboard gives them, the escape sequences of cursor, editing and function keys with their
// modifiers (xterm, the VT220, the Linux console, rxvt), Esc before a key as Alt with it,
// and the unambiguous forms of modified keys: xterm's modifyOtherKeys and the CSI u form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc {

// The bytes that ask the terminal for unambiguous keys, and those that turn that off again:
// xterm's modifyOtherKeys at level 2 (which tmux passes on as its extended keys), set back
// to the terminal's initial value, and the CSI u form's first level, pushed and popped on
// the terminal's stack of them, which also sends a lone Esc as a sequence. Terminals that
// know neither ignore them, as any private control sequence they do not know.
inline constexpr std::string_view kKeyModeOn = "\x1B[>4;2m\x1B[>1u";
inline constexpr std::string_view kKeyModeOff = "\x1B[<u\x1B[>4m";

// Whether the terminal named by TERM takes the two requests above without harm: not the
// Linux console, whose parser does not know private sequences of this kind and may act on
// them as others.
bool TerminalTakesKeyModes(std::string_view term);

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
  // No more bytes came: what is held is an Esc key, Alt with a key, or a sequence cut
  // short, which is dropped.
  void Flush(std::vector<uint16_t>& keys);
  // The terminal was asked for the cursor's position and has not answered yet. Its answer,
  // CSI row ; column R, is also what xterm sends for F3 with modifiers; the next one is
  // taken for the answer and dropped, and so is a DCS string before it (the cursor style's
  // answer).
  void ExpectPositionReport() { report_due_ = true; }

 private:
  void Decode(bool final, std::vector<uint16_t>& keys);

  std::vector<std::pair<std::string, uint16_t>> sequences_;
  std::string held_;
  bool report_due_ = false;
};

}  // namespace pc
