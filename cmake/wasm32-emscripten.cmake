# WebAssembly (wasm32) with Debian's emscripten (package emscripten, 3.1.6):
#   cmake --preset wasm      (or -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-emscripten.cmake)
# Emscripten rather than clang's wasm32-wasi target: Debian's C++ library for
# wasm32-wasi has neither exceptions nor threads, and the engine reports its
# failures with exceptions. Emscripten's runtime without -pthread starts no
# thread (std::thread fails, and the engine's parallel work stays on the
# calling thread) and carries exceptions through its JavaScript (-fexceptions).
# There is no x87 unit: the build holds the portable arithmetic only.

# Emscripten's own file calls the processor x86 unless told otherwise, which
# would make the build take the x87 unit for granted.
set(EMSCRIPTEN_SYSTEM_PROCESSOR wasm32)
set(MERIVO_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Where Debian's emscripten package lives")
include(${MERIVO_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")

# emcc's JavaScript tools need Debian's Node modules (acorn); Debian's own
# nodejs finds them by itself, a Node.js from elsewhere only through NODE_PATH.
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
