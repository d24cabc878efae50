// The real program on a pseudo-terminal with its standard streams redirected as a shell
// redirects them: keys piped in, the result to a file or a command substitution. The screen
// shows on the terminal while it runs; once the terminal is given back, standard output
// gets the text the program prints without a terminal, and an error screen's text goes to
// standard error too.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pty_program.h"

namespace {

using namespace std::string_literals;

// Where a standard stream goes.
enum class To { kTerminal, kNull, kPipe, kFile };

// A pipe whose ends the program does not inherit unless given one.
struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() {
    if (pipe2(fds, O_CLOEXEC) != 0) fds[0] = fds[1] = -1;
  }
  ~Pipe() { Close(); }
  void Close() {
    for (int& fd : fds) {
      if (fd >= 0) close(fd);
      fd = -1;
    }
  }
};

std::string ReadAll(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  return text;
}

size_t Count(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// One of the program's output streams as the test holds it: a pipe it reads after the end,
// a file, or the terminal itself.
class Sink {
 public:
  explicit Sink(To to) : to_(to) {
    if (to == To::kFile) {
      path_ = (std::filesystem::temp_directory_path() / "orx-redirect-XXXXXX").string();
      fd_ = mkostemp(path_.data(), O_CLOEXEC);
    }
  }
  ~Sink() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  int Stream() const {
    switch (to_) {
      case To::kTerminal:
        return PtyProgram::kTerminal;
      case To::kNull:
        return PtyProgram::kNull;
      case To::kPipe:
        return pipe_.fds[1];
      case To::kFile:
        return fd_;
    }
    return PtyProgram::kNull;
  }
  // Once the program has started: the test's own write end goes, so that the read ends.
  void Started() {
    if (to_ == To::kPipe) {
      close(pipe_.fds[1]);
      pipe_.fds[1] = -1;
    }
  }
  // What the program wrote; `after_restore`: the terminal's bytes after it was given back.
  std::string Text(const std::string& after_restore) {
    switch (to_) {
      case To::kTerminal:
        return after_restore;
      case To::kNull:
        return "";
      case To::kPipe:
        return ReadAll(pipe_.fds[0]);
      case To::kFile: {
        lseek(fd_, 0, SEEK_SET);
        return ReadAll(fd_);
      }
    }
    return "";
  }

 private:
  To to_;
  Pipe pipe_;
  std::string path_;
  int fd_ = -1;
};

constexpr char kF10[] = "\x1B[21~";           // xterm's F10
constexpr char kExitPrompt[] = "Exit?  Y/N";  // the prompt row, printed
constexpr char kAsked[] = "Exit?";
constexpr char kMenu[] = "PROGRAM MENU";
constexpr char kAnyKey[] = "Press any key to exit";

// What the test types on the terminal, each key once the screen it answers shows.
enum class Typed { kNothing, kExit, kYes, kKey };  // F10 and y; y alone; x

struct Case {
  const char* name;
  const char* args;  // split at blanks
  To in, out, err;
  std::string piped;  // the bytes of a standard input pipe
  Typed typed;
  int status;
  const char* text;  // a line of the screen's text on standard output, or none there
};

TEST(PtyRedirect, TheScreenShowsOnTheTerminalAndItsTextGoesWhereTheShellSentIt) {
  constexpr char kUsage[] = "Syntax: ORRERIX [gmt offset] [longitude] [bios]";
  constexpr char kOffset[] = "GMT Time Offset Greater Than 24 Hours";
  constexpr char kLongitude[] = "Site Longitude Greater Than 360 Degrees";
  constexpr char kMethod[] = "Non Valid BIOS Mode Selected.";
  using T = To;
  using K = Typed;
  // clang-format off
  const Case cases[] = {
      // Standard input and output on the terminal: nothing but the restore.
      {"no redirection",                  "0 0 0", T::kTerminal, T::kTerminal, T::kTerminal, "",
       K::kExit, 0, nullptr},
      {"keys piped in",                   "0 0 0", T::kPipe, T::kTerminal, T::kTerminal, "\0\x44y"s,
       K::kNothing, 0, kExitPrompt},
      {"piped keys run dry, then the keyboard", "0 0 0", T::kPipe, T::kTerminal, T::kTerminal, "\0\x44"s,
       K::kYes, 0, kExitPrompt},
      {"output to a file",                "0 0 0", T::kTerminal, T::kFile, T::kTerminal, "",
       K::kExit, 0, kExitPrompt},
      {"keys piped in, output to a file", "0 0 0", T::kPipe, T::kFile, T::kTerminal, "\0\x44y"s,
       K::kNothing, 0, kExitPrompt},
      {"$(orrerix 0 0 0 </dev/null)",     "0 0 0", T::kNull, T::kPipe, T::kTerminal, "",
       K::kExit, 0, kExitPrompt},
      {"/dev/null in",                    "0 0 0", T::kNull, T::kTerminal, T::kTerminal, "",
       K::kExit, 0, kExitPrompt},
      // An error screen stays in the terminal's scrollback, once, whatever is redirected.
      {"usage, nothing redirected",       "--help", T::kTerminal, T::kTerminal, T::kTerminal, "",
       K::kKey, 2, kUsage},
      {"offset, key piped in",            "25 0 0", T::kPipe, T::kTerminal, T::kTerminal, "x",
       K::kNothing, 2, kOffset},
      {"longitude, output to a file, errors to a pipe", "0 400 0", T::kTerminal, T::kFile, T::kPipe, "",
       K::kKey, 2, kLongitude},
      {"output method, both to pipes",    "0 0 3", T::kPipe, T::kPipe, T::kPipe, "x",
       K::kNothing, 2, kMethod},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pipe in;
    if (c.in == To::kPipe) {
      ASSERT_EQ(write(in.fds[1], c.piped.data(), c.piped.size()),
                static_cast<ssize_t>(c.piped.size()));
      close(in.fds[1]);
      in.fds[1] = -1;
    }
    Sink out(c.out), err(c.err);
    const int in_stream = c.in == To::kPipe   ? in.fds[0]
                          : c.in == To::kNull ? PtyProgram::kNull
                                              : PtyProgram::kTerminal;
    std::vector<std::string> args;
    std::istringstream words(c.args);
    for (std::string w; words >> w;) args.push_back(w);
    PtyProgram p(ORX_PROGRAM, args, {}, {in_stream, out.Stream(), err.Stream()});
    out.Started();
    err.Started();
    const auto type = [&](const char* shown, const char* keys) {
      ASSERT_TRUE(p.WaitFor(shown)) << p.out();
      p.Type(keys);
    };
    if (c.typed == Typed::kExit) type(kMenu, kF10);
    if (c.typed == Typed::kExit || c.typed == Typed::kYes) type(kAsked, "y");
    if (c.typed == Typed::kKey) type(kAnyKey, "x");
    const int status = p.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    const size_t restored = p.out().rfind("\x1B[?1049l");
    ASSERT_NE(restored, std::string::npos) << "the terminal was not taken";
    const std::string after = p.out().substr(restored);
    const std::string printed = out.Text(after);
    if (c.text == nullptr) {
      EXPECT_EQ(Count(after, "│"), 0u) << after;
      continue;
    }
    // The whole screen, once, down to its lowest window's last row.
    EXPECT_EQ(Count(printed, c.text), 1u) << printed;
    const size_t last = printed.find_last_not_of("\r\n");
    EXPECT_EQ(printed.substr(0, last + 1).rfind("┘"), last + 1 - std::string_view("┘").size())
        << printed;
    if (c.out != To::kTerminal) {
      EXPECT_EQ(Count(after, "│"), 0u) << after;
    }
    if (c.err != To::kTerminal) {
      EXPECT_EQ(err.Text(after), c.status == 2 ? printed : "");
    }
  }
}

}  // namespace
