#include "key_input.h"

#include <array>

#include "pc_keys.h"

namespace pc {
namespace {

using keys::Key;

constexpr char kEscape = '\x1B';

// Which introducers a final byte names a key after: ESC [ (a control sequence), ESC O (SS3).
constexpr uint8_t kCsi = 1;
constexpr uint8_t kSs3 = 2;

// A key named by the final byte of a control sequence or an SS3 sequence, with the
// modifiers the final byte itself implies.
struct LetterKey {
  char final;
  uint8_t after;
  Key key;
  unsigned mods;
};

constexpr LetterKey kLetterKeys[] = {
    // xterm's cursor keys and F1-F4: SS3 in application mode, CSI 1;m with modifiers.
    {'A', kCsi | kSs3, Key::Up, 0},
    {'B', kCsi | kSs3, Key::Down, 0},
    {'C', kCsi | kSs3, Key::Right, 0},
    {'D', kCsi | kSs3, Key::Left, 0},
    {'H', kCsi | kSs3, Key::Home, 0},
    {'F', kCsi | kSs3, Key::End, 0},
    {'P', kCsi | kSs3, Key::F1, 0},
    {'Q', kCsi | kSs3, Key::F2, 0},
    {'R', kCsi | kSs3, Key::F3, 0},
    {'S', kCsi | kSs3, Key::F4, 0},
    {'Z', kCsi, Key::Tab, keys::kShift},  // the VT220's back tab
    // rxvt: Shift with the cursor keys after CSI, Ctrl after SS3.
    {'a', kCsi, Key::Up, keys::kShift},
    {'b', kCsi, Key::Down, keys::kShift},
    {'c', kCsi, Key::Right, keys::kShift},
    {'d', kCsi, Key::Left, keys::kShift},
    {'a', kSs3, Key::Up, keys::kCtrl},
    {'b', kSs3, Key::Down, keys::kCtrl},
    {'c', kSs3, Key::Right, keys::kCtrl},
    {'d', kSs3, Key::Left, keys::kCtrl},
    // The keypad in application mode: Enter, the grey keys, '.' and the digits.
    {'M', kSs3, Key::PadEnter, 0},
    {'j', kSs3, Key::GreyStar, 0},
    {'k', kSs3, Key::GreyPlus, 0},
    {'m', kSs3, Key::GreyMinus, 0},
    {'o', kSs3, Key::GreySlash, 0},
    {'n', kSs3, Key::PadDot, 0},
    {'p', kSs3, Key::Pad0, 0},
    {'q', kSs3, Key::Pad1, 0},
    {'r', kSs3, Key::Pad2, 0},
    {'s', kSs3, Key::Pad3, 0},
    {'t', kSs3, Key::Pad4, 0},
    {'u', kSs3, Key::Pad5, 0},
    {'v', kSs3, Key::Pad6, 0},
    {'w', kSs3, Key::Pad7, 0},
    {'x', kSs3, Key::Pad8, 0},
    {'y', kSs3, Key::Pad9, 0},
};

// The VT220's numbered keys, CSI n ~ (with ;m for modifiers in xterm's form).
struct NumberedKey {
  uint8_t number;
  Key key;
  unsigned mods;
};

constexpr NumberedKey kNumberedKeys[] = {
    {1, Key::Home, 0},
    {2, Key::Ins, 0},
    {3, Key::Del, 0},
    {4, Key::End, 0},
    {5, Key::PgUp, 0},
    {6, Key::PgDn, 0},
    {7, Key::Home, 0},
    {8, Key::End, 0},
    {11, Key::F1, 0},
    {12, Key::F2, 0},
    {13, Key::F3, 0},
    {14, Key::F4, 0},
    {15, Key::F5, 0},
    {17, Key::F6, 0},
    {18, Key::F7, 0},
    {19, Key::F8, 0},
    {20, Key::F9, 0},
    {21, Key::F10, 0},
    {23, Key::F11, 0},
    {24, Key::F12, 0},
    // The VT220's F13 to F20, which the Linux console and rxvt send for Shift with F3 to
    // F10 (their Shift-F1 and Shift-F2 are F11 and F12 and cannot be told apart from them).
    {25, Key::F3, keys::kShift},
    {26, Key::F4, keys::kShift},
    {28, Key::F5, keys::kShift},
    {29, Key::F6, keys::kShift},
    {31, Key::F7, keys::kShift},
    {32, Key::F8, keys::kShift},
    {33, Key::F9, keys::kShift},
    {34, Key::F10, keys::kShift},
};

const LetterKey* FindLetter(uint8_t after, char final) {
  for (const LetterKey& entry : kLetterKeys) {
    if (entry.final == final && (entry.after & after) != 0) return &entry;
  }
  return nullptr;
}

const NumberedKey* FindNumbered(uint32_t number) {
  for (const NumberedKey& entry : kNumberedKeys) {
    if (entry.number == number) return &entry;
  }
  return nullptr;
}

// A control sequence's parameters: up to four, each of up to three parts separated by ':'
// (the CSI u form's sub-parameters). Absent ones read 0; values saturate.
struct Params {
  std::array<std::array<uint32_t, 3>, 4> value{};
  size_t count = 0;

  uint32_t at(size_t i, size_t part = 0) const { return i < value.size() ? value[i][part] : 0; }
};

// Digits, ';' and ':' only; a private marker ('<', '=', '>', '?') makes the sequence a
// terminal's report rather than a key, and false is returned.
bool ParseParams(std::string_view text, Params& params) {
  size_t i = 0, part = 0;
  if (!text.empty()) params.count = 1;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      if (i < params.value.size()) {
        uint32_t& v = params.value[i][part];
        v = v > 99'999'999 ? v : v * 10 + static_cast<uint32_t>(c - '0');
      }
    } else if (c == ';') {
      ++i;
      part = 0;
      ++params.count;
    } else if (c == ':') {
      part = part + 1 < params.value[0].size() ? part + 1 : part;
    } else {
      return false;
    }
  }
  return true;
}

// The modifier bits of a parameter in xterm's convention, 1 plus the bits. xterm's Meta
// (8) and the CSI u form's Meta (32) count as Alt; Super, Hyper and the lock states are
// left out.
unsigned Mods(uint32_t param) {
  if (param <= 1) return 0;
  const uint32_t bits = param - 1;
  unsigned mods = bits & (keys::kShift | keys::kAlt | keys::kCtrl);
  if ((bits & (8 | 32)) != 0) mods |= keys::kAlt;
  return mods;
}

// Precondition: ESC [ has been read; `params` are the bytes from 30h to 3Fh that followed,
// `final` the byte from 40h to 7Eh that ended the sequence. 0 for no key.
uint16_t ControlSequenceKey(std::string_view param_text, char final) {
  Params p;
  if (!ParseParams(param_text, p)) return 0;
  switch (final) {
    case 'u': {  // CSI code ; mods u; a release (event 3) is no key stroke
      if (p.at(1, 1) == 3) return 0;
      return keys::CharKeyWord(p.at(0), Mods(p.at(1)));
    }
    case '~':
    case '^':                               // rxvt: Ctrl
    case '@':                               // rxvt: Ctrl and Shift
      if (final == '~' && p.at(0) == 27) {  // xterm's modifyOtherKeys: CSI 27 ; mods ; code ~
        if (p.count < 3) return 0;
        return keys::CharKeyWord(p.at(2), Mods(p.at(1)));
      }
      if (p.count > 2) return 0;
      if (const NumberedKey* k = FindNumbered(p.at(0))) {
        const unsigned rxvt = final == '^'   ? keys::kCtrl
                              : final == '@' ? keys::kCtrl | keys::kShift
                                             : 0u;
        return keys::KeyWord(k->key, k->mods | rxvt | Mods(p.at(1)));
      }
      return 0;
    default:
      break;
  }
  const LetterKey* k = FindLetter(kCsi, final);
  // Modifiers come as CSI 1 ; m; another first parameter is no key of these.
  if (k == nullptr || p.at(0) > 1 || p.count > 2) return 0;
  return keys::KeyWord(k->key, k->mods | Mods(p.at(1)));
}

// What one escape sequence at the front of the bytes gives.
struct Parsed {
  size_t length = 0;           // bytes it takes; 0 when more bytes are needed to tell
  uint16_t word = 0;           // 0 for no key (a sequence no PC key has, or a malformed one)
  bool may_be_report = false;  // CSI row ; column R: also a cursor position report
};

bool IsFinal(char c) { return c >= 0x40 && c <= 0x7E; }

// Precondition: `rest` begins with ESC. `final`: no more bytes will come to complete it.
Parsed ParseEscape(std::string_view rest, bool final) {
  if (rest.size() < 2) {
    if (!final) return {};
    return {1, keys::kEsc};
  }
  const char second = rest[1];
  if (second == '[' || second == 'O') {
    // The Linux console's F1 to F5: ESC [ [ A to E.
    if (second == '[' && rest.size() >= 3 && rest[2] == '[') {
      if (rest.size() < 4) return final ? Parsed{3, 0} : Parsed{};
      const char c = rest[3];
      if (c >= 'A' && c <= 'E') {
        return {4, keys::KeyWord(keys::FunctionKey(c - 'A' + 1), 0)};
      }
      return {3, 0};  // by itself a whole control sequence, one no key sends
    }
    // Parameters (30h-3Fh, digits only after SS3) and intermediates (20h-2Fh), then the
    // final byte.
    size_t end = 2;
    if (second == '[') {
      while (end < rest.size() && rest[end] >= 0x30 && rest[end] <= 0x3F) ++end;
    } else {
      while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9') ++end;
    }
    const size_t params_end = end;
    while (second == '[' && end < rest.size() && rest[end] >= 0x20 && rest[end] <= 0x2F) ++end;
    if (end == rest.size()) {
      if (!final) return {};
      // Cut short. ESC and one of the two introducers alone are what Alt with '[' or
      // Alt-Shift with 'O' send; anything longer is a broken sequence.
      if (end == 2) return {2, keys::ByteKeyWord(static_cast<uint8_t>(second), keys::kAlt)};
      return {end, 0};
    }
    if (!IsFinal(rest[end])) return {end, 0};  // broken: dropped, the odd byte read anew
    const std::string_view params = rest.substr(2, params_end - 2);
    if (params_end != end) return {end + 1, 0};  // intermediates: no key sends them
    if (second == '[') {
      const bool report = rest[end] == 'R' && params.find(';') != std::string_view::npos;
      return {end + 1, ControlSequenceKey(params, rest[end]), report};
    }
    const LetterKey* k = FindLetter(kSs3, rest[end]);
    if (k == nullptr) return {end + 1, 0};
    Params p;
    ParseParams(params, p);
    return {end + 1, keys::KeyWord(k->key, k->mods | Mods(p.at(0)))};
  }
  if (second == kEscape) {  // Esc pressed twice: the first is a key of its own
    return {1, keys::kEsc};
  }
  // Esc before a key: Alt with it, the way terminals send Meta.
  return {2, keys::ByteKeyWord(static_cast<uint8_t>(second), keys::kAlt)};
}

}  // namespace

bool TerminalTakesKeyModes(std::string_view term) {
  return term.substr(0, 5) != "linux" && term.substr(0, 3) != "con";
}

KeyDecoder::KeyDecoder(std::vector<std::pair<std::string, uint16_t>> sequences)
    : sequences_(std::move(sequences)) {}

void KeyDecoder::Feed(std::string_view bytes, std::vector<uint16_t>& keys) {
  held_.append(bytes);
  Decode(false, keys);
}

void KeyDecoder::Flush(std::vector<uint16_t>& keys) { Decode(true, keys); }

// Precondition: what was held from earlier calls is at the front of held_. `final`: no
// more bytes will complete a sequence begun there.
void KeyDecoder::Decode(bool final, std::vector<uint16_t>& keys) {
  size_t at = 0;
  while (at < held_.size()) {
    const std::string_view rest = std::string_view(held_).substr(at);
    if (rest[0] != kEscape) {
      if (const uint16_t key = keys::ByteKeyWord(static_cast<uint8_t>(rest[0]))) {
        keys.push_back(key);
      }
      ++at;
      continue;
    }
    // An answer to the questions at start that came after the host stopped waiting: the
    // cursor style's DCS string, ESC P to ESC and backslash, goes whole. Cut short at the
    // end of what came, it is an Alt-Shift-P typed meanwhile, and a key like any other.
    if (report_due_ && rest.starts_with("\x1BP")) {
      const size_t end = rest.find("\x1B\\", 2);
      if (end != std::string_view::npos) {
        at += end + 2;
        continue;
      }
      if (!final) break;
    }
    // The terminal's own strings first: the longest at the front, and whether the bytes
    // so far could still grow into a longer one.
    size_t matched = 0;
    uint16_t key = 0;
    bool could_grow = false;
    for (const auto& [seq, word] : sequences_) {
      if (seq.size() <= rest.size()) {
        if (rest.substr(0, seq.size()) == seq && seq.size() > matched) {
          matched = seq.size();
          key = word;
        }
      } else if (std::string_view(seq).substr(0, rest.size()) == rest) {
        could_grow = true;
      }
    }
    if (could_grow && !final) break;
    if (matched > 0) {
      keys.push_back(key);
      at += matched;
      continue;
    }
    // Then the common forms.
    const Parsed parsed = ParseEscape(rest, final);
    if (parsed.length == 0) break;
    if (parsed.may_be_report && report_due_) {
      report_due_ = false;  // the answer the host gave up waiting for, not Shift-F3
    } else if (parsed.word != 0) {
      keys.push_back(parsed.word);
    }
    at += parsed.length;
  }
  held_.erase(0, at);
}

}  // namespace pc
