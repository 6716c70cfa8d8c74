#!/usr/bin/env bash
# Installs the Debian packages the build needs (those missing only) and builds
# the project out of source in ./build. Sourced by run.sh and test.sh.
set -euo pipefail

MERIVO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
MERIVO_BUILD=${MERIVO_BUILD:-"$MERIVO_ROOT/build"}

merivo_packages=(
    g++ cmake make
    libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev
    nlohmann-json3-dev
    qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libgl-dev qt6-qpa-plugins
    fonts-dejavu-core
    librsvg2-bin poppler-utils
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    unicode-data
)

# The web page (scripts/web.sh): the engine compiled to WebAssembly with
# Debian's emscripten (CMake, make and the header-only JSON library as for the
# program), put together with Node.js; its tests (run by test.sh) drive
# Debian's Chromium headless.
merivo_web_packages=(cmake make nlohmann-json3-dev emscripten nodejs)
merivo_web_test_packages=(chromium)

# What CI needs besides the build to check the Debian package: lintian, and
# git for making the second brand-new root of the install test.
merivo_package_check_packages=(lintian git)

# What the Windows build and its check need besides the build: Debian's
# MinGW-w64 cross compiler, Wine to run the Windows programs, and the
# GoogleTest sources to build the tests for Windows (see README.md). Neither
# run.sh nor test.sh needs them.
merivo_windows_packages=(g++-mingw-w64-x86-64-posix wine64 googletest)

# What the check of the portable arithmetic on AArch64 needs
# (scripts/ci-portable.sh; its WebAssembly check takes the web page's
# packages): Debian's cross compiler, qemu-user to run its programs, the
# GoogleTest sources to build the tests, and Ninja, which its preset names.
merivo_aarch64_packages=(g++-aarch64-linux-gnu qemu-user-static googletest ninja-build)

# For the checks of the house style (scripts/check-format.sh,
# scripts/check-tidy.sh): Clang's formatter and checker, and git for the list
# of the tracked files.
merivo_style_packages=(clang-format clang-tidy git)

# For CI's Clang builds (scripts/ci-checks.sh): the compiler, its sanitizer
# and libFuzzer runtimes, and LLVM's symbolizer for readable reports.
merivo_clang_packages=(clang-14 libclang-rt-14-dev llvm-14)

merivo_install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "merivo: installing missing Debian packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "merivo: not root and no sudo; install these packages first: ${missing[*]}" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# MERIVO_WERROR=ON in the environment turns warnings into errors (CI sets it).
merivo_build() {
    cmake -S "$MERIVO_ROOT" -B "$MERIVO_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMERIVO_WERROR="${MERIVO_WERROR:-OFF}" "$@"
    cmake --build "$MERIVO_BUILD" -j "$(nproc)"
}

# The web page built into $MERIVO_WEB_BUILD (by default ./build-web) with
# the preset wasm; its folder is $MERIVO_WEB_BUILD/web/page.
MERIVO_WEB_BUILD=${MERIVO_WEB_BUILD:-"$MERIVO_ROOT/build-web"}
merivo_build_web_page() {
    (
        cd "$MERIVO_ROOT"
        cmake --preset wasm -B "$MERIVO_WEB_BUILD" -DMERIVO_WERROR="${MERIVO_WERROR:-OFF}" \
            -DMERIVO_BUILD_TESTS=OFF -DMERIVO_BUILD_BENCHMARKS=OFF >/dev/null
        cmake --build "$MERIVO_WEB_BUILD" --target merivo_web_page -j "$(nproc)"
    )
}
