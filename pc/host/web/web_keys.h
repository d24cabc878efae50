// A browser's key events as PC key words: the key's physical position (KeyboardEvent.code)
// names it, the character it types on the user's layout (KeyboardEvent.key) is what a
// character key gives, and the modifiers make the same key words the terminal host gives
// for the same keys.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc::keys {

// Modifier bits of a key event: pc_keys.h's Shift, Alt and Ctrl, and the two locks that
// change what a key gives.
inline constexpr unsigned kCapsLock = 8;
inline constexpr unsigned kNumLock = 16;

// 0 for a key with no key word of its own (a modifier, a media key) and for a character no
// PC key types.
uint16_t WebKeyWord(std::string_view code, std::string_view key, unsigned mods);

}  // namespace pc::keys
