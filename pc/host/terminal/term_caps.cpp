#include "term_caps.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "key_input.h"
#include "pc_keys.h"

// term.h defines a macro for every capability name; it comes last so that none of them
// can rename anything declared above.
#include <term.h>

namespace pc {
namespace {

// The string capability, or nothing when the terminal lacks it (terminfo answers a null
// pointer for an absent one and (char*)-1 for a name that is not a string capability).
const char* Get(const char* name) {
  const char* s = tigetstr(name);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): terminfo's own marker, compared, never read.
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return nullptr;
  return s;
}

// Terminfo writes a delay as $<n>, with an optional '*' (per line affected) and '/'
// (mandatory); tputs would turn it into pad bytes or a pause, which no emulator needs.
std::string WithoutPadding(const char* s) {
  std::string out;
  for (const char* p = s; *p != 0; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* q = p + 2;
      while ((*q >= '0' && *q <= '9') || *q == '.' || *q == '*' || *q == '/') ++q;
      if (*q == '>' && q > p + 2) {
        p = q;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string Str(const char* name) {
  const char* s = Get(name);
  return s != nullptr ? WithoutPadding(s) : std::string();
}

std::string Expand(const char* format, int a, int b = 0) {
  const char* s = tiparm(format, a, b);
  return s != nullptr ? WithoutPadding(s) : std::string();
}

// ISO 8613-6 direct colour, in the semicolon form that every terminal taking it reads.
std::string DirectColour(bool foreground, Rgb c) {
  return "\x1B[" + std::string(foreground ? "38" : "48") + ";2;" + std::to_string(c.r) + ";" +
         std::to_string(c.g) + ";" + std::to_string(c.b) + "m";
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != 0;
}

struct KeyCap {
  const char* name;
  uint16_t key_word;
};

constexpr KeyCap kKeyCaps[] = {
    {"kcuu1", keys::kUp},    {"kcud1", keys::kDown},    {"kcub1", keys::kLeft},
    {"kcuf1", keys::kRight}, {"khome", keys::kHome},    {"kend", keys::kEnd},
    {"kpp", keys::kPgUp},    {"knp", keys::kPgDn},      {"kich1", keys::kIns},
    {"kdch1", keys::kDel},   {"kcbt", keys::kShiftTab},
};

// The line-drawing letters the VT100's special graphics set draws, each shown by itself.
constexpr std::string_view kVt100LineLetters = "`afgjklmnopqrstuvwxyz{|}~";

void FillLineChars(TermCaps& caps, std::string_view acsc) {
  for (size_t i = 0; i + 1 < acsc.size(); i += 2) {
    const auto letter = static_cast<unsigned char>(acsc[i]);
    const char shown = acsc[i + 1];
    if (letter < 128 && shown >= 0x20 && shown < 0x7F) caps.line_chars[letter] = shown;
  }
}

}  // namespace

TermCaps BuiltInTermCaps(bool utf8) {
  TermCaps caps;
  caps.utf8 = utf8;
  // A VT100 defers the wrap at the margin, the ANSI terminals of the PC do not; inserting
  // into the last cell serves both.
  caps.last_cell_scrolls = true;
  caps.insert_before = "\x1B[@";
  caps.clear = "\x1B[H\x1B[J";
  caps.sgr0 = "\x1B[m";
  caps.bold = "\x1B[1m";
  caps.blink = "\x1B[5m";
  caps.underline = "\x1B[4m";
  caps.reverse = "\x1B[7m";
  caps.ask_position = "\x1B[6n";
  caps.colours = 8;
  for (int n = 0; n < 8; ++n) {
    caps.fg[static_cast<size_t>(n)] = "\x1B[3" + std::to_string(n) + "m";
    caps.bg[static_cast<size_t>(n)] = "\x1B[4" + std::to_string(n) + "m";
  }
  caps.line_on = "\x1B(0";
  caps.line_off = "\x1B(B";
  std::string acsc;
  for (const char letter : kVt100LineLetters) acsc += {letter, letter};
  FillLineChars(caps, acsc);
  caps.move.reserve(kScreenRows * kScreenMaxCols);
  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenMaxCols; ++col) {
      caps.move.push_back("\x1B[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H");
    }
  }
  return caps;
}

std::optional<TermCaps> LoadTermCaps(const char* term, int fd, bool utf8, TermLack* lack) {
  int error = 0;
  if (term == nullptr || *term == 0 || setupterm(term, fd, &error) != 0) {
    // setupterm's 1 is an entry found for a hardcopy terminal.
    if (lack != nullptr) *lack = error == 1 ? TermLack::kNoCursorAddressing : TermLack::kNoEntry;
    return std::nullopt;
  }
  const char* cup = Get("cup");
  if (cup == nullptr) {
    del_curterm(cur_term);
    if (lack != nullptr) *lack = TermLack::kNoCursorAddressing;
    return std::nullopt;
  }

  TermCaps caps;
  caps.utf8 = utf8;
  caps.last_cell_scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  caps.enter_screen = Str("smcup");
  caps.exit_screen = Str("rmcup");
  caps.keypad_on = Str("smkx");
  caps.keypad_off = Str("rmkx");
  if (TerminalTakesKeyModes(term)) {
    caps.key_mode_on = kKeyModeOn;
    caps.key_mode_off = kKeyModeOff;
  }
  caps.clear = Str("clear");
  caps.sgr0 = Str("sgr0");
  caps.bold = Str("bold");
  caps.blink = Str("blink");
  caps.underline = Str("smul");
  caps.reverse = Str("rev");
  caps.cursor_hide = Str("civis");
  caps.cursor_show = Str("cnorm");

  // DECSCUSR through the Ss extension: 1 is a blinking block, 3 a blinking underline, as
  // the PC's cursor blinks, and 0 the shape the user configured. (Se, where entries have
  // it, names one fixed shape, not the user's.)
  if (const char* ss = Get("Ss")) {
    for (size_t n = 0; n < caps.cursor_styles.size(); ++n) {
      caps.cursor_styles[n] = Expand(ss, static_cast<int>(n));
    }
    caps.cursor_block = caps.cursor_styles[1];
    caps.cursor_underline = caps.cursor_styles[3];
    caps.cursor_reset = caps.cursor_styles[0];
  }

  if (const char* smir = Get("smir"); smir != nullptr && Get("rmir") != nullptr) {
    caps.insert_before = WithoutPadding(smir);
    caps.insert_after = Str("rmir");
  } else if (const char* ich1 = Get("ich1")) {
    caps.insert_before = WithoutPadding(ich1);
  } else if (const char* ich = Get("ich")) {
    caps.insert_before = Expand(ich, 1);
  }
  caps.ask_position = Str("u7");

  // A status line that is the window's title (tsl, fsl), or xterm's title sequence, which
  // entries of terminals that take it announce with the XT flag. Those also keep xterm's
  // stack of titles (XTWINOPS 22 and 23), so that the user's comes back.
  const bool xterm_title = tigetflag("XT") > 0;
  if (const char* tsl = Get("tsl"); tsl != nullptr && Get("fsl") != nullptr) {
    caps.title_before = WithoutPadding(tsl);
    caps.title_after = Str("fsl");
  } else if (xterm_title) {
    caps.title_before = "\x1B]2;";
    caps.title_after = "\a";
  }
  if (xterm_title || caps.title_before.starts_with("\x1B]")) {
    caps.title_push = "\x1B[22;0t";
    caps.title_pop = "\x1B[23;0t";
  }

  const int colours = tigetnum("colors");
  const char* setaf = Get("setaf");
  const char* setab = Get("setab");
  if (setaf != nullptr && setab != nullptr && colours >= 8) {
    caps.colours = colours;
    for (int n = 0; n < 16 && n < colours; ++n) caps.fg[static_cast<size_t>(n)] = Expand(setaf, n);
    for (int n = 0; n < 8; ++n) caps.bg[static_cast<size_t>(n)] = Expand(setab, n);
    caps.direct_colour = tigetflag("RGB") > 0 || tigetnum("RGB") > 0;
    if (colours >= 256 && !caps.direct_colour) {
      for (int n = 0; n < 16; ++n) {
        const int entry = Nearest256(CgaColour(n));
        caps.exact_fg[static_cast<size_t>(n)] = Expand(setaf, entry);
        if (n < 8) caps.exact_bg[static_cast<size_t>(n)] = Expand(setab, entry);
      }
    }
  }

  caps.line_on = Str("smacs");
  caps.line_off = Str("rmacs");
  if (!caps.line_on.empty()) {
    caps.line_enable = Str("enacs");
    FillLineChars(caps, Str("acsc"));
  }

  caps.move.reserve(kScreenRows * kScreenMaxCols);
  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenMaxCols; ++col) caps.move.push_back(Expand(cup, row, col));
  }

  for (const KeyCap& k : kKeyCaps) {
    if (const char* s = Get(k.name)) caps.keys.emplace_back(s, k.key_word);
  }
  // Only the plain function keys: what terminfo numbers beyond kf12 differs between
  // terminals (xterm's kf13 is Shift-F1, the Linux console's Shift-F3), and the key decoder
  // knows the modified forms each sends.
  for (int n = 1; n <= 12; ++n) {
    const std::string name = "kf" + std::to_string(n);
    if (const char* s = Get(name.c_str())) {
      caps.keys.emplace_back(s, keys::KeyWord(keys::FunctionKey(n), 0));
    }
  }

  del_curterm(cur_term);
  return caps;
}

ColourEnv ColourEnvOfProcess() {
  ColourEnv env;
  env.no_colour = Set("NO_COLOR");
  const char* mine = std::getenv("ORRERIX_COLORS");
  env.terminal_colours = mine != nullptr && std::strcmp(mine, "terminal") == 0;
  const char* colorterm = std::getenv("COLORTERM");
  env.truecolour = colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 ||
                                            std::strcmp(colorterm, "24bit") == 0);
  return env;
}

// A terminal without colour commands gets the monochrome adapter whatever the
// environment says; one that takes more than its sixteen gets the adapter's exact
// colours unless the user wants the terminal's own.
Palette ChoosePalette(TermCaps& caps, const ColourEnv& env) {
  if (caps.colours < 8 || env.no_colour) return Palette::kMono;
  const Palette own = caps.colours >= 16 ? Palette::kColour16 : Palette::kColour8;
  if (env.terminal_colours) return own;
  if (env.truecolour || caps.direct_colour) {
    for (int n = 0; n < 16; ++n) {
      caps.exact_fg[static_cast<size_t>(n)] = DirectColour(true, CgaColour(n));
      if (n < 8) caps.exact_bg[static_cast<size_t>(n)] = DirectColour(false, CgaColour(n));
    }
  }
  return caps.exact_fg[0].empty() ? own : Palette::kExact;
}

// The first of LC_ALL, LC_CTYPE and LANG that is set names the character set. When the
// C library cannot load that locale (it is not installed), its name alone still tells.
bool LocaleIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  } else {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(name);
      if (value == nullptr || *value == 0) continue;
      const std::string v = value;
      utf8 = v.find("UTF-8") != std::string::npos || v.find("utf8") != std::string::npos ||
             v.find("UTF8") != std::string::npos || v.find("utf-8") != std::string::npos;
      break;
    }
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

}  // namespace pc
