/*
 * Drives an interactive dash inside a private tmux server and reads its screen back as text or as
 * cells. Each request runs one tmux command in a child process and returns what it printed. The
 * shell works at its own pace, so a caller sends input and then waits: the waiting methods poll
 * captures until a condition holds and keep the latest in last_. A capture taken with escapes can
 * go through ParseCapture, which turns SGR sequences into attributes of cells.
 */
#include "tmux_pane.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "child.h"

namespace {

// execvp returns only on failure; the child then ends with 127, the status a shell gives for a
// command not found.
pc::ChildResult Exec(std::vector<std::string> args) {
  return pc::RunInChild([&] {
    unsetenv("TMUX");  // a test run from inside tmux must not talk to that server
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
    return 127;
  });
}

bool OnPath(const std::string& program) {
  return Exec({"sh", "-c", "command -v " + program + " >/dev/null"}).status == 0;
}

}  // namespace

bool TmuxPane::Available() { return OnPath("tmux") && OnPath("dash"); }

TmuxPane::TmuxPane(int cols, int rows) {
  std::string templ = (std::filesystem::temp_directory_path() / "orx-term-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = templ;
  // The server's socket lies in the pane's own directory: a socket named after the test's
  // process id would find the server of a killed test that had the same id, still running.
  socket_ = dir_ + "/tmux";
  // The session is detached, so no terminal decides its size. Without ENV an interactive dash
  // reads no startup file, and the fixed PS1 is what WaitForPrompt looks for.
  Tmux({"new-session", "-d", "-s", "t", "-x", std::to_string(cols), "-y", std::to_string(rows),
        "env -u ENV LC_ALL=C.UTF-8 PS1='$ ' dash -i"});
}

TmuxPane::~TmuxPane() {
  // Must come before the directory goes, or the server would live on with no socket to reach it
  // by.
  Tmux({"kill-server"});
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);  // the socket with it
}

std::string TmuxPane::Tmux(std::vector<std::string> args) {
  // Options of tmux itself must precede the command; /dev/null keeps the user's configuration out.
  // Only standard output is returned, so a failed command does not announce itself to the caller.
  args.insert(args.begin(), {"tmux", "-S", socket_, "-f", "/dev/null"});
  return Exec(args).out;
}

// With -l the text is not looked up as key names: "Enter" is typed as five letters, where Keys
// would press the key.
void TmuxPane::Type(const std::string& text) { Tmux({"send-keys", "-t", "t", "-l", text}); }

void TmuxPane::Keys(const std::vector<std::string>& names) {
  std::vector<std::string> args = {"send-keys", "-t", "t"};
  for (const std::string& name : names) {
    // tmux ends a command at an argument ending in ';' and reads what follows as the next
    // command: the semicolon key unescaped would run a command named by the next key
    // ("w" waits on a channel for ever, "f" opens a chooser that takes the pane's keys).
    if (!name.empty() && name.back() == ';') {
      args.push_back(name.substr(0, name.size() - 1) + "\\;");
    } else {
      args.push_back(name);
    }
  }
  Tmux(args);
}

void TmuxPane::Resize(int cols, int rows) {
  Tmux({"resize-window", "-t", "t", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

void TmuxPane::SetOption(const std::string& name, const std::string& value) {
  Tmux({"set-option", "-s", name, value});
}

void TmuxPane::RecordOutput(const std::string& path) {
  Tmux({"pipe-pane", "-t", "t", "cat >>'" + path + "'"});
}

std::string TmuxPane::Capture(bool escapes, bool history) {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "t"};
  if (escapes) args.push_back("-e");
  // -J joins wrapped lines, so text broken at the pane's edge is found whole; "-S -" starts at the
  // oldest line of the history.
  if (history) args.insert(args.end(), {"-J", "-S", "-"});
  return Tmux(args);
}

std::string TmuxPane::Display(const std::string& format) {
  std::string out = Tmux({"display-message", "-p", "-t", "t", format});
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

bool TmuxPane::WaitFor(const std::function<bool(const std::string&)>& done, bool escapes,
                       bool history, int timeout_ms) {
  return Eventually(
      [&] {
        last_ = Capture(escapes, history);
        return done(last_);
      },
      timeout_ms);
}

bool TmuxPane::WaitForText(const std::string& text, int timeout_ms) {
  return WaitFor([&](const std::string& s) { return s.find(text) != std::string::npos; }, false,
                 false, timeout_ms);
}

bool TmuxPane::WaitForPrompt() {
  // rfind with position 0 tests only the start: the prompt must be the first thing on the screen.
  return WaitFor([](const std::string& s) { return s.rfind('$', 0) == 0; });
}

int TmuxPane::WaitForStatus() {
  static const std::regex status("(^|\n)status=([0-9]+)");
  if (!WaitFor([](const std::string& s) { return std::regex_search(s, status); }, false, true)) {
    return -1;
  }
  std::smatch m;
  // last_ is the capture that ended the wait; the first status line in it counts, even if later
  // ones follow.
  if (!std::regex_search(last_, m, status)) return -1;
  return std::stoi(m[2]);
}

bool Eventually(const std::function<bool()>& done, int timeout_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Tested before the clock, so `done` runs at least once even with a timeout of 0, and once
    // more after the last sleep.
    if (done()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

namespace {

// The SGR parameters tmux writes for a cell's attributes (ECMA-48 with the xterm colour
// extensions).
void ApplySgr(const std::string& params, PaneCell& pen) {
  std::vector<int> p;
  size_t at = 0;
  for (;;) {
    const size_t end = params.find(';', at);
    const std::string part = params.substr(at, end - at);
    // An empty parameter is 0: "1;;4" reads as 1, 0, 4, and a bare ESC[m is a reset.
    p.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  for (size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      // Line drawing is switched by the shift bytes in ParseCapture, not by SGR, so a reset must
      // leave it alone.
      const bool line = pen.line_drawing;
      pen = PaneCell{};
      pen.line_drawing = line;
    } else if (v == 1) {
      pen.bold = true;
    } else if (v == 4) {
      pen.underline = true;
    } else if (v == 5) {
      pen.blink = true;
    } else if (v == 7) {
      pen.reverse = true;
    } else if (v == 22) {
      pen.bold = false;
    } else if (v == 24) {
      pen.underline = false;
    } else if (v == 25) {
      pen.blink = false;
    } else if (v == 27) {
      pen.reverse = false;
    } else if (v >= 30 && v <= 37) {
      pen.fg = v - 30;
      pen.fg_rgb = -1;
    } else if (v >= 40 && v <= 47) {
      pen.bg = v - 40;
    } else if (v >= 90 && v <= 97) {
      pen.fg = v - 90 + 8;
    } else if (v >= 100 && v <= 107) {
      pen.bg = v - 100 + 8;
    } else if (v == 39) {
      pen.fg = -1;
    } else if (v == 49) {
      pen.bg = -1;
    } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? pen.fg : pen.bg) = p[i + 2];
      // Steps over the operands, which would otherwise be read as codes: in 38;5;1 the 5 would
      // mean blink and the 1 bold.
      i += 2;
    } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      (v == 38 ? pen.fg : pen.bg) = -1;
      (v == 38 ? pen.fg_rgb : pen.bg_rgb) = p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4];
      i += 4;
    }
  }
}

}  // namespace

PaneScreen ParseCapture(const std::string& capture, int cols) {
  PaneScreen screen;
  std::vector<PaneCell> row;
  PaneCell pen;
  const auto end_row = [&] {
    // Pads a short row with default cells and cuts a long one, so that each row has `cols` cells.
    row.resize(static_cast<size_t>(cols));
    screen.push_back(row);
    row.clear();
  };
  for (size_t at = 0; at < capture.size();) {
    const auto c = static_cast<unsigned char>(capture[at]);
    if (c == '\n') {
      end_row();
      ++at;
    } else if (c == 0x0E || c == 0x0F) {
      pen.line_drawing = c == 0x0E;
      ++at;
    } else if (c == 0x1B) {
      size_t end = at + 1;
      if (end < capture.size() && capture[end] == '[') {
        ++end;
        while (end < capture.size() && (capture[end] < 0x40 || capture[end] > 0x7E)) ++end;
        if (end < capture.size() && capture[end] == 'm') {
          ApplySgr(capture.substr(at + 2, end - at - 2), pen);
        }
      }
      // Sequences other than SGR are dropped here. An unfinished one leaves `end` at the capture's
      // size, which ends the loop.
      at = end + 1;
    } else {
      // Length of a UTF-8 character from its lead byte: 0xE2 gives 3, so all three bytes go into
      // one cell.
      const size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      PaneCell cell = pen;
      cell.glyph = capture.substr(at, n);
      row.push_back(cell);
      at += n;
    }
  }
  // A last line without a newline still makes a row; a closing newline adds no empty one.
  if (!row.empty()) end_row();
  return screen;
}

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened gives an empty string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
