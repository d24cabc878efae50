// The bits of one trivially copyable type as another. Where the standard library has
// std::bit_cast this is it; the WebAssembly toolchain's library lacks it, and its compiler's
// builtin does the same conversion, also in constant expressions.
#pragma once

#include <bit>
#include <type_traits>

template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}
