// Boots the virtual PC on the host that fits where the process was started: the terminal
// host when there is a controlling terminal it can draw on, the plain host otherwise.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pc {

// Runs `program` with the command line `words` and returns the process's exit status. The
// terminal is left as it was found, the final screen's text goes to standard output, and a
// machine fault's message to standard error after it. Where standard input or output is
// redirected, the text is the screen the plain host would print (EndScreen), so that a pipe,
// a file or a command substitution gets the screen the user saw. A run that ends with
// `error_status` ended on an error screen, whose text goes to standard error too once the
// terminal is given back, so that it stays readable in the terminal.
int RunProgram(const std::vector<std::string>& words, const std::function<void()>& program,
               int error_status = -1);

}  // namespace pc
