#pragma once

#include <cstddef>
#include <memory>

namespace merivo {

// std::make_unique_for_overwrite<T[]>: an array whose elements are not
// initialized (its pages untouched until written), also with a C++ library
// that lacks it (Emscripten 3.1.6's libc++ 13, the WebAssembly build's).
template <typename T>
std::unique_ptr<T[]> MakeUninitializedArray(std::size_t count) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<T[]>(count);
#else
    return std::unique_ptr<T[]>(new T[count]);
#endif
}

}  // namespace merivo
