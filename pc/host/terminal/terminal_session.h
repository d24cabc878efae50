// The controlling terminal while the program runs on it: its modes as they were found and
// as the program wants them, the bytes that switch the screen between the two, and the
// signal handlers that switch back.
//
// There is one way back to the terminal as it was found, Restore, and the orderly exit and
// every signal handler take it. A signal whose default action ends the process restores the
// terminal, prints the final screen, and raises the signal again with its default action, so
// the parent sees the process end by it; a fault that the instruction raised instead returns
// with the default action in place, so that the instruction faults again and the process
// ends by it there. A handler that was installed before the session's is called instead,
// after the restore. A stop signal restores and stops (where the kernel does not stop the
// process, it sets the terminal up again at once); after every continue (a SIGSTOP's
// too, which no handler sees) the terminal is set up afresh and repainted. A process in the
// background stops (SIGTTOU) before it takes the terminal, until `fg` brings it forward. A
// window-size change only wakes the main loop. A signal that comes while a frame is written
// is put off until the frame is out, so that no handler's bytes land inside a frame's escape
// sequence; a terminal that takes no bytes holds it up for half a second at most, and a
// handler's own bytes wait for it no longer.
#pragma once

#include <string>
#include <string_view>

namespace pc {

class TerminalSession {
 public:
  // The controlling terminal, opened for reading and writing; -1 when there is none.
  static int OpenControllingTerminal();

  // `setup`: the bytes that give the program the screen; `restore_head` and
  // `restore_tail`: those that give it back, with `shape_reset` between them once the
  // program has changed the cursor's shape. Each is kept whole, however long, for the
  // signal handlers to send. Takes over `fd`.
  TerminalSession(int fd, std::string_view setup, std::string_view restore_head,
                  std::string_view shape_reset, std::string_view restore_tail);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Saves the terminal's modes, installs the handlers and sets the terminal up; in the
  // background the process stops until it is brought forward.
  // `memory`: the machine's memory, whose screen is printed on the way out.
  void Start(const unsigned char* memory);
  // Restores the terminal, prints the final screen and puts the handlers back. Once.
  void Finish();

  // The terminal is set up for the program: not stopped, not in the background.
  bool Active() const;
  void Write(std::string_view bytes);
  // The window's size; 25 x 80 when the terminal does not say.
  void Size(int& rows, int& cols) const;
  // The window changed size or the process resumed since the last call.
  bool TakeRepaint();
  void NoteShapedCursor();
  // What puts the cursor's shape back on the way out, once the terminal has said what the
  // user's is.
  void SetShapeReset(std::string_view bytes);
  // The final screen is printed in ASCII stand-ins (outside a UTF-8 locale, or on a
  // terminal that draws the box characters two columns wide).
  void PrintInAscii(bool ascii);

  int fd() const { return fd_; }
  // Becomes readable when a handler wants the main loop's attention.
  int wake_fd() const;
  void DrainWake();

 private:
  int fd_;
  bool started_ = false;
  bool finished_ = false;
};

}  // namespace pc
