// The text of the screen as video memory holds it, for printing after the program ends.
#pragma once

#include <string>
#include <vector>

namespace pc {

class Machine;

// The rows of the current text screen as UTF-8, trailing blanks cut, up to the last row
// that holds anything; empty when the whole screen is blank.
std::vector<std::string> ScreenRowsUtf8(Machine& machine);

}  // namespace pc
