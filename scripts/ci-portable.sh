#!/usr/bin/env bash
# The checks that the portable arithmetic gives the x87 unit's bytes, one
# build each (the packages named in setup.sh, warnings as errors):
#
#   bash scripts/ci-portable.sh x86       # both arithmetics on this x86 machine
#   bash scripts/ci-portable.sh aarch64   # cross-built for AArch64, run under qemu-user
#   bash scripts/ci-portable.sh wasm      # built for WebAssembly, run under Node
#
# x86: a build whose runs and tests take the portable arithmetic
# (MERIVO_FPU=portable, without the window) runs every test of the engine,
# the output, the class batch, the grading and the command line; its
# merivo-cli, and the x87 build's merivo-cli with --fpu portable, are compared
# with the x87 build's on every input of bench/compare_cli_output.sh; the x87
# unit is compared with the list of cosine corrections built in and with the
# portable arithmetic (--check-fpu), and merivo-pool-check compares 10^7
# whole-pool samples of both.
# aarch64: the engine's, the class batch's and the command line's tests under
# qemu-user (the few large comparisons with slow references only with
# MERIVO_QEMU_EVERY_TEST=1), and the command line against the x86 one on the
# same inputs.
# wasm: the command line under Node against the x86 one on the same inputs.
#
# The x86 command line compared with is the test command's build's
# ($MERIVO_BUILD, made here with only what is needed when it is missing).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$MERIVO_ROOT"

log=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$log" "$work"' EXIT
source "$MERIVO_ROOT/scripts/ci-steps.sh"

# The compared programs under an emulator or Node run on one processor each:
# as many inputs at a time as there are processors.
compare_outputs() { MERIVO_COMPARE_JOBS=$(nproc) bash bench/compare_cli_output.sh "$@"; }

# The x87 build's programs: the test command's build when it has been made,
# else a build of the command line and the arithmetic's tools only.
x86_build=$MERIVO_BUILD
x86_programs() {
    step "the x86 command line and tools (x87 unit)"
    if [ ! -f "$x86_build/CMakeCache.txt" ]; then
        x86_build=$MERIVO_ROOT/build-x86-cli
        quietly cmake -S "$MERIVO_ROOT" -B "$x86_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERIVO_WERROR=ON \
            -DMERIVO_BUILD_UI=OFF -DMERIVO_BUILD_TESTS=OFF -DMERIVO_BUILD_BENCHMARKS=OFF
    fi
    quietly cmake --build "$x86_build" -j "$(nproc)" --target merivo-cli "$@"
}

# A program that starts another one under its emulator, for the comparison.
write_starter() {
    local starter=$1
    shift
    printf '#!/bin/sh\nexec' >"$starter"
    printf ' %q' "$@" >>"$starter"
    printf ' "$@"\n' >>"$starter"
    chmod +x "$starter"
}

x86_both_arithmetics() {
    step "Debian packages"
    merivo_install_missing g++ cmake make nlohmann-json3-dev libgtest-dev libgmock-dev libmpfr-dev unicode-data
    x86_programs merivo-pool-check merivo-cosine-corrections
    local x87_cli=$x86_build/cli/merivo-cli

    step "the portable build (MERIVO_FPU=portable): engine, output, batch, grading and command line with their tests"
    local portable_build=$MERIVO_ROOT/build-portable
    quietly cmake -S "$MERIVO_ROOT" -B "$portable_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERIVO_WERROR=ON \
        -DMERIVO_FPU=portable -DMERIVO_BUILD_UI=OFF -DMERIVO_BUILD_TESTS=ON -DMERIVO_BUILD_BENCHMARKS=OFF \
        -DMERIVO_CHECK_LAYER_HEADERS=OFF
    quietly cmake --build "$portable_build" -j "$(nproc)"

    step "every test of the portable build"
    ctest --test-dir "$portable_build" --output-on-failure --no-tests=error -j "$(nproc)" >"$log" 2>&1 || {
        tail -n 200 "$log" >&2
        echo "failed: the portable build's tests" >&2
        return 1
    }
    grep -E 'tests passed|\(Skipped\)|Total Test time' "$log"

    step "the portable build's command line against the x87 one"
    compare_outputs "$x87_cli" "$portable_build/cli/merivo-cli"
    step "the x87 build's command line with --fpu portable against itself without"
    compare_outputs "$x87_cli" "$x87_cli" --fpu portable

    step "this machine's x87 unit against the list of cosine corrections built in"
    "$x86_build/tools/merivo-cosine-corrections" --compare engine/fpu/cosine_corrections_below_2_24.dat
    step "merivo-cli --check-fpu"
    "$x87_cli" --check-fpu
    step "merivo-pool-check, 10^7 samples"
    "$x86_build/tools/merivo-pool-check" --samples 10000000
}

aarch64_under_qemu() {
    step "Debian packages"
    merivo_install_missing g++ cmake make nlohmann-json3-dev "${merivo_aarch64_packages[@]}"
    x86_programs
    local x87_cli=$x86_build/cli/merivo-cli

    step "cross-build ($(aarch64-linux-gnu-g++ --version | head -n 1))"
    local aarch64_build=$MERIVO_ROOT/build-aarch64
    quietly cmake --preset aarch64-cross -DMERIVO_WERROR=ON -DMERIVO_CHECK_LAYER_HEADERS=OFF
    quietly cmake --build "$aarch64_build" -j "$(nproc)"

    # Under the emulator a test runs some fifty times slower. The few cases that
    # compare a fast path with its slow reference on large series (a million
    # measurements' exchange passes, the trees against the bounds in order, the
    # plain run against the fast one at 10,000) took most of the stage's
    # quarter of an hour on two processors; they run on x86 with both
    # arithmetics every time, and here with MERIVO_QEMU_EVERY_TEST=1
    # (ci-checks.sh --build-types).
    local left_out=''
    if [ "${MERIVO_QEMU_EVERY_TEST:-0}" != 1 ]; then
        left_out='-Operations/RunOfAMillion.*:FastExchangePasses.TreesOfSeveralLevelsAgreeWithTheBoundsInOrder'
        left_out+=':Runs/FastRunTest.GivesThePlainRunsResults/Op*Count10000'
        step "the tests under qemu-user, but for the large comparisons with slow references ($left_out)"
    else
        step "the tests under qemu-user, each test program whole"
    fi
    GTEST_FILTER=${left_out:-*} ctest --preset aarch64-cross -j "$(nproc)" --timeout 1800 >"$log" 2>&1 || {
        tail -n 200 "$log" >&2
        echo "failed: the AArch64 tests under qemu-user" >&2
        return 1
    }
    grep -E 'Test +#[0-9]+:|tests passed' "$log"

    step "the AArch64 command line under qemu-user against the x86 one"
    write_starter "$work/merivo-cli-aarch64" "$(command -v qemu-aarch64-static)" -L /usr/aarch64-linux-gnu \
        "$aarch64_build/cli/merivo-cli"
    compare_outputs "$x87_cli" "$work/merivo-cli-aarch64"
}

# The command line is built beside the web page of the test command (the
# same folder and settings, so the engine's objects are made once).
wasm_under_node() {
    step "Debian packages"
    merivo_install_missing g++ cmake make nlohmann-json3-dev "${merivo_web_packages[@]}"
    x86_programs
    local x87_cli=$x86_build/cli/merivo-cli

    step "WebAssembly build (emscripten $(tr -d '"' </usr/share/emscripten/emscripten-version.txt))"
    quietly cmake --preset wasm -B "$MERIVO_WEB_BUILD" -DMERIVO_WERROR=ON -DMERIVO_BUILD_TESTS=OFF \
        -DMERIVO_BUILD_BENCHMARKS=OFF
    quietly cmake --build "$MERIVO_WEB_BUILD" -j "$(nproc)" --target merivo-cli

    step "the WebAssembly command line under Node $(node --version) against the x86 one"
    write_starter "$work/merivo-cli-wasm" "$(command -v node)" "$MERIVO_WEB_BUILD/cli/merivo-cli.js"
    compare_outputs "$x87_cli" "$work/merivo-cli-wasm"
}

case ${1:-} in
    x86) x86_both_arithmetics ;;
    aarch64) aarch64_under_qemu ;;
    wasm) wasm_under_node ;;
    *) echo "usage: bash scripts/ci-portable.sh x86|aarch64|wasm" >&2; exit 2 ;;
esac
step "done"
