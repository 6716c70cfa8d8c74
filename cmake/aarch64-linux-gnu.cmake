# Cross-build for 64-bit ARM Linux (AArch64) with Debian's GCC
# (package g++-aarch64-linux-gnu). There is no x87 unit there: the engine
# takes the portable arithmetic. When qemu-user is installed (package
# qemu-user-static), it becomes the emulator that runs the programs and the
# tests, with the AArch64 C library's folder as the root of the loader's
# paths (binfmt need not be set up).
#
#   cmake --preset aarch64-cross      (see CMakePresets.json)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(MERIVO_CROSS_TRIPLE aarch64-linux-gnu)
find_program(CMAKE_C_COMPILER NAMES ${MERIVO_CROSS_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${MERIVO_CROSS_TRIPLE}-g++ REQUIRED)

# Libraries, headers and CMake packages come from the AArch64 tree only,
# never from the build machine's own /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${MERIVO_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(MERIVO_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(MERIVO_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${MERIVO_QEMU_AARCH64} -L /usr/${MERIVO_CROSS_TRIPLE})
endif()
