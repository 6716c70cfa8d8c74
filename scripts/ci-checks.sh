#!/usr/bin/env bash
# The checks CI makes, in order, inside a brand-new Debian 12 root (see
# scripts/ci-fresh-root.sh): the format of every C++ file, the README's test
# command with warnings as errors (its build checks the layers, its tests the
# options' references), clang-tidy over that build, the README's run command
# without a display, the Debian package, the Windows programs under Wine, the
# portable arithmetic against the x87 unit's on x86, on AArch64 under
# qemu-user and on WebAssembly under Node, then Clang 14 with the address and
# undefined-behaviour sanitizers and libFuzzer (all tests, the same output as
# GCC's build, each fuzz target for a bounded time), then Clang 14 with the
# thread sanitizer (the tests but the windows'). Each stage prints its wall
# and processor time; the first failure ends the run. A sanitizer's report
# ends the program that raised it with status 66
# (cmake/sanitizer_default_options.cpp), which fails its test and so the
# stage.
#
#   bash scripts/ci-checks.sh [--build-types] [--fuzz-seconds N] [--stage NAME]...
#
# --build-types adds the builds that are checked once rather than on every
# run: the thread sanitizer's build with the windows, GCC 12 Release and
# Debug, and a plain Clang 14 Release build, each with all tests, the Clang
# one also compared with GCC's output; and the AArch64 stage then runs the few
# large comparisons with slow references under qemu-user too.
# --fuzz-seconds N fuzzes each target N seconds instead of 60.
# --stage NAME runs the stage of that name only (repeated: those stages, in
# the usual order); the names are the first words of the stage lines below.
# tidy and run take the build of test, gcc-clang and fuzz that of asan, so
# they are chosen with it; the portable arithmetic's stages (x86-portable,
# aarch64, wasm) make the x86 command line themselves when test has not.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/setup.sh

build_types=false
fuzz_seconds=60
chosen_stages=()
while [ $# -gt 0 ]; do
    case $1 in
        --build-types) build_types=true ;;
        --fuzz-seconds)
            [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || { echo "ci-checks: --fuzz-seconds needs a whole number of seconds" >&2; exit 2; }
            fuzz_seconds=$2
            shift
            ;;
        --stage)
            [ -n "${2:-}" ] || { echo "ci-checks: --stage needs a stage's name" >&2; exit 2; }
            chosen_stages+=("$2")
            shift
            ;;
        *) echo "ci-checks: unknown argument '$1'" >&2; exit 2 ;;
    esac
    shift
done
readonly build_types fuzz_seconds
# The AArch64 stage runs every test case under qemu-user only with the builds
# checked once (scripts/ci-portable.sh).
$build_types && export MERIVO_QEMU_EVERY_TEST=1
readonly known_stages=(format test tidy run package windows x86-portable aarch64 wasm asan gcc-clang fuzz tsan
                       tsan-windows release debug clang-release)
for chosen in "${chosen_stages[@]}"; do
    [[ " ${known_stages[*]} " == *" $chosen "* ]] || {
        echo "ci-checks: no stage '$chosen' (the stages: ${known_stages[*]})" >&2
        exit 2
    }
done
readonly gcc_build=$MERIVO_BUILD
readonly asan_build=$MERIVO_ROOT/build-clang-asan
readonly tsan_build=$MERIVO_ROOT/build-clang-tsan

# The processor time (user and system, in whole seconds) of every program
# this script has started and waited for so far. Read by the shell itself
# (`times`), since a subshell starts counting afresh; a stage's share is the
# difference, which on a loaded machine says what the stage costs better than
# its wall time does: a stage that keeps two processors busy takes about half
# of it on two.
readonly times_file=$(mktemp)
processor_seconds() {
    times >"$times_file"
    processor_time=$(awk 'NR == 2 {
        for (i = 1; i <= 2; ++i) { split($i, part, /[ms]/); total += part[1] * 60 + part[2] }
        printf "%d", total
    }' "$times_file")
}

# The stage under way, named once more when it fails and ends the run, with
# the time it took until then.
current_stage=
stage_start=0
stage_processor_start=0
say_which_stage_failed() {
    local status=$?
    if [ "$status" -ne 0 ] && [ -n "$current_stage" ]; then
        processor_seconds
        printf '=== %s: FAILED (status %d) after %d s (processor time %d s)\n' "$current_stage" "$status" \
            $((SECONDS - stage_start)) $((processor_time - stage_processor_start))
    fi
    rm -f "$times_file"
    return "$status"
}
trap say_which_stage_failed EXIT

# A stage runs when no stage was chosen or when it is among the chosen ones.
stage_chosen() {
    [ ${#chosen_stages[@]} -eq 0 ] && return 0
    local chosen
    for chosen in "${chosen_stages[@]}"; do
        [ "$chosen" = "$1" ] && return 0
    done
    return 1
}

stage() {
    local name=$1
    stage_chosen "$name" || return 0
    current_stage=$2
    shift 2
    stage_start=$SECONDS
    processor_seconds
    stage_processor_start=$processor_time
    printf '\n=== %s\n' "$current_stage"
    "$@"
    processor_seconds
    printf '=== %s: passed in %d s (processor time %d s)\n' "$current_stage" $((SECONDS - stage_start)) \
        $((processor_time - stage_processor_start))
    current_stage=
}

# A build without a single test is an error, not a pass.
run_tests() {
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$1" --output-on-failure --no-tests=error -j "$(nproc)" "${@:2}"
}

# A build with Clang 14 in a folder of its own. The test command's build has
# compiled the public headers on their own already (the layer check).
clang_build() {
    local folder=$1
    shift
    # The program's own packages too, for a stage chosen alone (--stage).
    merivo_install_missing "${merivo_packages[@]}" "${merivo_clang_packages[@]}"
    MERIVO_BUILD=$folder CC=clang-14 CXX=clang++-14 merivo_build -DMERIVO_WERROR=ON -DMERIVO_CHECK_LAYER_HEADERS=OFF "$@"
}
# LLVM's symbolizer, for the sanitizers' reports.
export PATH=/usr/lib/llvm-14/bin:$PATH

readme_tests() { MERIVO_WERROR=ON bash scripts/test.sh; }

# The house style: every tracked C++ file as .clang-format lays it out, and
# clang-tidy over the test command's build (with the windows) reporting nothing.
# The layers are checked by the build itself (cmake/layers.cmake).
format_check() { bash scripts/check-format.sh; }
tidy_check() { bash scripts/check-tidy.sh "$gcc_build"; }

# With warnings as errors as in the test command, so that the build folder
# keeps its compiler flags and run.sh rebuilds nothing the tests built.
readme_run_without_display() {
    local output
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM MERIVO_WERROR=ON bash scripts/run.sh 2>&1)
    printf '%s\n' "$output" | tail -n 3
    printf '%s\n' "$output" | grep -q 'no display' || {
        echo "run.sh without a display did not print the no-display notice" >&2
        return 1
    }
}

# The Debian package of the build: made by CPack, lintian without an error or
# a warning, then installed with apt and used in a second brand-new Debian 12
# root (scripts/ci-install-test.sh). .ci/run shares its cache of roots with
# this root, so the second one is unpacked from the same tarball.
debian_package() {
    (
        source scripts/setup.sh
        merivo_install_missing "${merivo_package_check_packages[@]}"
        local debs
        debs=$(mktemp -d /var/tmp/merivo-deb.XXXXXX)
        (cd "$MERIVO_BUILD" && cpack -G DEB -B "$debs" >/dev/null)
        local deb=("$debs"/merivo_*.deb)
        dpkg-deb --info "${deb[0]}" | grep -E '^ (Package|Version|Section|Maintainer|Depends):'
        echo "lintian ${deb[0]##*/}:"
        lintian --fail-on error,warning "${deb[0]}"
        echo "lintian: no error, no warning"
        bash scripts/ci-fresh-root.sh --bind "$debs:/debs" -- bash scripts/ci-install-test.sh /debs
        rm -rf "$debs"
    )
}

# The Windows programs: cross-built with MinGW-w64, their tests run under Wine,
# and the command line compared with the Linux one (scripts/ci-windows.sh).
windows_under_wine() { bash scripts/ci-windows.sh; }

# The portable arithmetic against the x87 unit: on this machine, cross-built
# for AArch64 under qemu-user, and for WebAssembly under Node
# (scripts/ci-portable.sh).
portable_on_x86() { bash scripts/ci-portable.sh x86; }
aarch64_under_qemu() { bash scripts/ci-portable.sh aarch64; }
wasm_under_node() { bash scripts/ci-portable.sh wasm; }

# The benchmarks are left out of the sanitizer builds: ctest does not run
# them, and building them would only take time.
clang_address_undefined_tests() {
    clang_build "$asan_build" -DMERIVO_SANITIZE=address,undefined -DMERIVO_FUZZ=ON -DMERIVO_BUILD_BENCHMARKS=OFF
    run_tests "$asan_build"
}

same_output_gcc_and_clang() { bash bench/compare_cli_output.sh "$gcc_build/cli/merivo-cli" "$asan_build/cli/merivo-cli"; }

# Each target (one per corpus folder) on its own corpus plus what it finds,
# as many at a time as there are processors. A crash, a failed property, a
# sanitizer report, a leak or an input that runs longer than a second fails
# the stage; the log names the input and prints it in Base64.
fuzz_each_target() {
    local work
    work=$(mktemp -d)
    local fuzz_targets=() corpus
    for corpus in tests/fuzz/corpus/*/; do
        corpus=${corpus%/}
        fuzz_targets+=("${corpus##*/}")
    done
    local failed=0 first k target
    for ((first = 0; first < ${#fuzz_targets[@]}; first += $(nproc))); do
        local batch=("${fuzz_targets[@]:first:$(nproc)}") pids=()
        for target in "${batch[@]}"; do
            mkdir -p "$work/$target/found" "$work/$target/artifacts"
            "$asan_build/tests/fuzz/merivo_fuzz_$target" -max_total_time="$fuzz_seconds" -timeout=1 \
                -rss_limit_mb=2048 -artifact_prefix="$work/$target/artifacts/" \
                "$work/$target/found" "tests/fuzz/corpus/$target" >"$work/$target/log" 2>&1 &
            pids+=($!)
        done
        for k in "${!batch[@]}"; do
            target=${batch[$k]}
            if wait "${pids[$k]}"; then
                printf '%s: %s\n' "$target" "$(grep -E '^Done [0-9]+ runs' "$work/$target/log" || echo 'no summary')"
            else
                failed=1
                printf '%s: FINDING\n' "$target"
                grep -v -E '^#[0-9]+|^INFO:' "$work/$target/log" | tail -n 120
            fi
        done
    done
    rm -rf "$work"
    return "$failed"
}

# Every run: the threads of the engine, the output, the class batch, the
# grading and the command line, without the windows, whose Qt part is about
# a third of a build's compilation. --build-types adds the whole
# build with the windows' tests (the class batch's thread beside the window).
# The tests that start a child through QProcess skip themselves here (see
# tests/support/qprocess_children.h); the address sanitizer's stage runs them.
clang_thread_tests() {
    clang_build "$tsan_build" -DMERIVO_SANITIZE=thread -DMERIVO_BUILD_BENCHMARKS=OFF -DMERIVO_BUILD_UI=OFF
    run_tests "$tsan_build"
}

clang_thread_tests_with_windows() {
    local folder=$MERIVO_ROOT/build-clang-tsan-windows
    clang_build "$folder" -DMERIVO_SANITIZE=thread -DMERIVO_BUILD_BENCHMARKS=OFF
    run_tests "$folder"
}

gcc_build_type() {
    local type=$1
    MERIVO_BUILD=$MERIVO_ROOT/build-gcc-$type CC=gcc CXX=g++ merivo_build -DMERIVO_WERROR=ON -DMERIVO_CHECK_LAYER_HEADERS=OFF \
        -DCMAKE_BUILD_TYPE="$type"
    run_tests "$MERIVO_ROOT/build-gcc-$type"
}

clang_release() {
    local folder=$MERIVO_ROOT/build-clang-Release
    clang_build "$folder" -DCMAKE_BUILD_TYPE=Release
    run_tests "$folder"
    bash bench/compare_cli_output.sh "$gcc_build/cli/merivo-cli" "$folder/cli/merivo-cli"
}

processor_seconds
readonly run_start=$SECONDS run_processor_start=$processor_time
stage format "Format: clang-format --dry-run --Werror on every tracked C++ file" format_check
stage test "README test command (bash scripts/test.sh)" readme_tests
stage tidy "clang-tidy over the test command's build" tidy_check
stage run "README run command without a display (bash scripts/run.sh)" readme_run_without_display
stage package "Debian package: lintian, then apt install and use in a second brand-new root" debian_package
stage windows "Windows: MinGW-w64 cross-build, its tests under Wine, the same output as on Linux" windows_under_wine
stage x86-portable "x86: the portable arithmetic's build, its tests and output against the x87 unit's, the pool check" \
    portable_on_x86
stage aarch64 "AArch64: cross-build, the tests under qemu-user, the same output as on x86" aarch64_under_qemu
stage wasm "WebAssembly: the command line under Node, the same output as on x86" wasm_under_node
stage asan "Clang 14, address and undefined-behaviour sanitizers, libFuzzer: all tests" clang_address_undefined_tests
stage gcc-clang "The same output from the GCC and the Clang build (bench/compare_cli_output.sh)" same_output_gcc_and_clang
stage fuzz "Fuzzing, ${fuzz_seconds} s per target" fuzz_each_target
stage tsan "Clang 14, thread sanitizer: all tests but the windows'" clang_thread_tests
if $build_types; then
    stage tsan-windows "Clang 14, thread sanitizer: all tests, the windows' too" clang_thread_tests_with_windows
    stage release "GCC 12 Release: all tests" gcc_build_type Release
    stage debug "GCC 12 Debug: all tests" gcc_build_type Debug
    stage clang-release "Clang 14 Release: all tests, the same output as GCC's" clang_release
fi
processor_seconds
printf '\n=== All the stages run: %d s (processor time %d s)\n' $((SECONDS - run_start)) \
    $((processor_time - run_processor_start))
