#include "term_probe.h"

#include <cstdlib>
#include <string_view>

#include "cp437.h"

namespace pc {
namespace {

// The box character asked about: the single horizontal line, of ambiguous width.
constexpr uint8_t kBoxCharacter = 0xC4;

// DECRQSS for the setting of DECSCUSR (SP q).
constexpr std::string_view kAskCursorStyle = "\x1BP$q q\x1B\\";

// Reads a decimal number at `at`; -1 when there is none.
int Number(std::string_view s, size_t& at) {
  int n = -1;
  while (at < s.size() && s[at] >= '0' && s[at] <= '9' && n < 100000) {
    n = (n < 0 ? 0 : n * 10) + (s[at] - '0');
    ++at;
  }
  return n;
}

}  // namespace

std::string ProbeQuestion(const TermCaps& caps) {
  if (caps.ask_position.empty()) return {};
  std::string q = "\x1B[?2026$p";
  q += caps.MoveTo(0, 0);
  // Outside UTF-8 the lines come from the line-drawing set, one column each.
  if (caps.utf8) q += cp437::ToUtf8(kBoxCharacter);
  if (!caps.cursor_reset.empty()) q += kAskCursorStyle;
  q += caps.ask_position;
  return q;
}

ProbeAnswer ParseProbeAnswer(std::string_view input, bool utf8) {
  ProbeAnswer answer;
  for (size_t at = 0; at < input.size();) {
    // The cursor style's answer is a DCS string from ESC P to ESC and backslash. Its flag
    // says whether the request was valid, but terminals have differed on which of 0 and 1
    // means so: the style in it is what tells.
    // Unended, it is a key (Alt-Shift-P) or an answer still on its way.
    const size_t end =
        input.compare(at, 2, "\x1BP") == 0 ? input.find("\x1B\\", at + 2) : std::string_view::npos;
    if (end != std::string_view::npos) {
      const std::string_view body = input.substr(at + 2, end - at - 2);
      size_t p = 3;
      if (body.size() > 3 && (body[0] == '0' || body[0] == '1') && body.substr(1, 2) == "$r") {
        const int style = Number(body, p);
        if (style >= 0 && style <= 6 && body.substr(p) == " q") answer.cursor_style = style;
      }
      at = end + 2;
      continue;
    }
    // The other answers are CSI sequences: ESC [ then the parameters.
    if (input.compare(at, 2, "\x1B[") == 0) {
      size_t p = at + 2;
      if (input.compare(p, 6, "?2026;") == 0) {
        p += 6;
        const int state = Number(input, p);
        if (input.compare(p, 2, "$y") == 0) {
          answer.synchronized = state == 1 || state == 2;
          at = p + 2;
          continue;
        }
      } else {
        const int row = Number(input, p);
        int col = -1;
        if (row > 0 && p < input.size() && input[p] == ';') col = Number(input, ++p);
        if (col > 0 && p < input.size() && input[p] == 'R') {
          answer.complete = true;
          answer.wide_boxes = utf8 && col > 2;
          answer.typed += input.substr(p + 1);
          return answer;
        }
      }
    }
    answer.typed += input[at++];
  }
  return answer;
}

}  // namespace pc
