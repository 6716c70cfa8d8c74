#pragma once

// std::bit_cast, which the C++ library of Emscripten 3.1.6 (libc++ 13, the
// WebAssembly build's) lacks; GCC and Clang have the builtin it is made of.

namespace merivo {

template <typename To, typename From>
constexpr To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}

}  // namespace merivo
