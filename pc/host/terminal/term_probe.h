// Questions to the terminal at start, for what its terminfo entry cannot tell: whether it
// takes synchronized output, and how wide it draws a box character (terminals set up for
// East Asian text draw the characters of ambiguous width, the box drawing among them, two
// columns wide, which would break every frame's layout).
//
// Both answers come back on the terminal's input: DECRQM (CSI ? 2026 $ p) is answered
// CSI ? 2026 ; n $ y by a terminal that knows the mode (n 1 set, 2 reset; 0 unknown, 4
// permanently reset), and is ignored by the others; the cursor position report (u7, DSR 6)
// after one box character written at the top left is answered CSI row ; col R by every
// terminal that has u7, after the answers to what was asked before it, so it ends the
// questions. A terminal that takes cursor shapes (DECSCUSR) is also asked for the user's
// own with DECRQSS (DCS $ q SP q ST), which xterm answers DCS 1 $ r Ps SP q ST (DCS 0 $ r ST
// when it cannot say), so that it can be put back on the way out.
#pragma once

#include <string>
#include <string_view>

#include "term_caps.h"

namespace pc {

struct ProbeAnswer {
  bool complete = false;      // the position report came
  bool synchronized = false;  // the terminal takes mode 2026
  bool wide_boxes = false;    // the box character took two columns
  std::string typed;          // the other bytes: keys typed meanwhile
  int cursor_style = -1;      // the user's DECSCUSR cursor style; -1 not known
};

// The questions' bytes: empty when the terminal cannot report the cursor's position.
std::string ProbeQuestion(const TermCaps& caps);

// Reads the answers out of what the terminal sent (the whole of it so far).
ProbeAnswer ParseProbeAnswer(std::string_view input, bool utf8);

}  // namespace pc
