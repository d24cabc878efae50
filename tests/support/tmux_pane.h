// A private tmux server with one pane that runs an interactive shell: a real terminal
// emulator to run the real program in, read back with capture-pane. The shell is dash,
// which has job control but, unlike bash, does not put its own terminal modes back after a
// job stops or dies by a signal, so what the program leaves is what the tests see.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TmuxPane {
 public:
  // Whether tmux and dash can be run here.
  static bool Available();

  // Starts the server (its socket in the scratch directory, no configuration file) with a
  // cols x rows window whose shell has the prompt "$ ".
  TmuxPane(int cols, int rows);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // A scratch directory that goes away with the pane.
  const std::string& dir() const { return dir_; }

  void Type(const std::string& text);                // literal text
  void Keys(const std::vector<std::string>& names);  // tmux key names: Enter, C-c, F1
  void Resize(int cols, int rows);
  void SetOption(const std::string& name, const std::string& value);  // for the server
  // Appends all the pane's program writes from now on to the file at `path`.
  void RecordOutput(const std::string& path);
  // The visible screen; with escapes, attributes as SGR sequences; with history, the
  // normal screen's scrollback too.
  std::string Capture(bool escapes = false, bool history = false);
  std::string Display(const std::string& format);

  // Polls the pane until `done` holds for a capture, for up to timeout_ms. The last
  // capture stays in last().
  bool WaitFor(const std::function<bool(const std::string&)>& done, bool escapes = false,
               bool history = false, int timeout_ms = 15000);
  bool WaitForText(const std::string& text, int timeout_ms = 15000);
  // Waits for the shell's first prompt at the top of the pane.
  bool WaitForPrompt();
  // Waits for a line "status=N" that the shell printed (scrollback included) and gives N,
  // or -1 when none came.
  int WaitForStatus();
  const std::string& last() const { return last_; }

 private:
  std::string Tmux(std::vector<std::string> args);

  std::string socket_;
  std::string dir_;
  std::string last_;
};

// One cell of a capture with escapes, as the terminal shows it.
struct PaneCell {
  std::string glyph = " ";
  int fg = -1, bg = -1;          // colour numbers, -1 for the default or a 24-bit colour
  int fg_rgb = -1, bg_rgb = -1;  // a 24-bit colour as 0xRRGGBB
  bool bold = false, blink = false, underline = false, reverse = false;
  bool line_drawing = false;  // shifted into the VT100 line-drawing set
};
using PaneScreen = std::vector<std::vector<PaneCell>>;

PaneScreen ParseCapture(const std::string& capture, int cols);

// Polls `done` every few milliseconds for up to timeout_ms.
bool Eventually(const std::function<bool()>& done, int timeout_ms = 15000);

// A file's bytes as they stand, or nothing when it cannot be read.
std::string ReadFile(const std::string& path);
