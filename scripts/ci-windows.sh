#!/usr/bin/env bash
# The Windows check: installs the cross compiler and Wine (the packages named
# in setup.sh), cross-builds the engine, the command line and their tests with
# the windows-cross preset and warnings as errors, runs those tests under
# Wine, and compares the Windows merivo-cli.exe with the Linux merivo-cli on
# the table of tests/windows/compare_with_linux.sh. Runs on its own too:
#
#   bash scripts/ci-windows.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$MERIVO_ROOT"

readonly windows_build=$MERIVO_ROOT/build-windows
log=$(mktemp)
wineserver=
finish() {
    rm -f "$log"
    [ -z "$wineserver" ] || WINEPREFIX=$windows_build/wine-prefix "$wineserver" -k 2>/dev/null || true
}
trap finish EXIT
source "$MERIVO_ROOT/scripts/ci-steps.sh"

step "Debian packages"
# The Linux command line is built too, for the comparison.
merivo_install_missing g++ cmake make nlohmann-json3-dev "${merivo_windows_packages[@]}"

step "cross-build ($(x86_64-w64-mingw32-g++-posix --version | head -n 1))"
quietly cmake --preset windows-cross -DMERIVO_WERROR=ON -DMERIVO_CHECK_LAYER_HEADERS=OFF
quietly cmake --build "$windows_build" -j "$(nproc)"
for program in "$windows_build"/cli/merivo-cli.exe "$windows_build"/tests/*/merivo_*_tests.exe \
    "$windows_build"/tests/*/*/merivo_*_tests.exe; do
    [ -e "$program" ] || continue
    # Statically linked: only the system's own DLLs are imported.
    dlls=$(x86_64-w64-mingw32-objdump -p "$program" | awk '/DLL Name:/ { print $3 }' | sort -u | tr '\n' ' ')
    printf '%s imports %s\n' "${program#"$windows_build"/}" "$dlls"
    case " $dlls" in *" lib"*) echo "$program needs a DLL of the toolchain" >&2; exit 1 ;; esac
done

step "the tests under Wine, each test program whole"
# One Wine server and one set of Wine's own services (wineboot starts them)
# for the tests and the comparison, started apart from any output: the first
# Wine program of a session starts those services, they inherit its standard
# output and error, and a caller that reads them to their end (ctest, the
# comparison) would wait for the services instead of the program.
for wineserver in /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver "$(command -v wineserver || true)"; do
    [ -x "$wineserver" ] && break
done
WINEPREFIX=$windows_build/wine-prefix "$wineserver" -p
WINEPREFIX=$windows_build/wine-prefix WINEDEBUG=-all /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1
# wineboot leaves the RPC service to be started on demand, and a test that
# started it held its test's output open for the service's life (ctest then
# waited for its time limit): started here, through the services wineboot
# started, it holds nothing of the tests' (net fails when it runs already).
WINEPREFIX=$windows_build/wine-prefix WINEDEBUG=-all /usr/lib/wine/wine64 net start RpcSs </dev/null >/dev/null 2>&1 ||
    true
status=0
ctest --preset windows-cross -j "$(nproc)" --timeout 900 --verbose >"$log" 2>&1 || status=$?
# Each program's result and the reason of every test it skips on Windows.
awk '/Test +#[0-9]+:|tests passed|Total Test time/ { print; next }
     /^[0-9]+: \[  (PASSED|FAILED|SKIPPED) |^[0-9]+: \[==========\]/ { print; next }
     skipped { print; skipped = 0 }
     /^[0-9]+: .*: Skipped$/ { print; skipped = 1 }' "$log"
if [ "$status" -ne 0 ]; then
    tail -n 200 "$log" >&2
    echo "failed: the tests under Wine" >&2
    exit "$status"
fi

step "the Windows command line against the Linux one"
linux_cli=$MERIVO_BUILD/cli/merivo-cli
if [ -x "$linux_cli" ]; then
    quietly cmake --build "$MERIVO_BUILD" --target merivo-cli -j "$(nproc)"
else
    linux_cli=$MERIVO_ROOT/build-linux-cli/cli/merivo-cli
    quietly cmake -S "$MERIVO_ROOT" -B "$MERIVO_ROOT/build-linux-cli" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMERIVO_BUILD_UI=OFF -DMERIVO_BUILD_TESTS=OFF -DMERIVO_BUILD_BENCHMARKS=OFF
    quietly cmake --build "$MERIVO_ROOT/build-linux-cli" --target merivo-cli -j "$(nproc)"
fi
WINEPREFIX=$windows_build/wine-prefix bash tests/windows/compare_with_linux.sh "$linux_cli" \
    "$windows_build/cli/merivo-cli.exe"
step "done"
