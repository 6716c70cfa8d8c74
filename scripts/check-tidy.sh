#!/usr/bin/env bash
# clang-tidy (.clang-tidy) over every source of the build's compile commands
# in the project's folders: any report fails the check. Needs a configured
# build with the windows (compile_commands.json and the generated headers);
# the test command's build folder by default. Runs on its own too:
#
#   bash scripts/check-tidy.sh [BUILD_FOLDER]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$MERIVO_ROOT"
merivo_install_missing "${merivo_style_packages[@]}"

build=${1:-$MERIVO_BUILD}
[ -f "$build/compile_commands.json" ] || {
    echo "check-tidy: $build/compile_commands.json is missing: configure and build first (bash scripts/test.sh)" >&2
    exit 1
}
# The folders of .clang-tidy's HeaderFilterRegex, so that no folder of the
# project is left out of both.
folders=$(sed -n "s|^HeaderFilterRegex: '/(\(.*\))/.*|\1|p" .clang-tidy)
[ -n "$folders" ] || { echo "check-tidy: no folders in .clang-tidy's HeaderFilterRegex" >&2; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$MERIVO_ROOT/($folders)/" >"$log" 2>&1 || status=$?
# run-clang-tidy ends with 0 even where a file's check failed to start, so
# the log is read too.
if [ "$status" -ne 0 ] || grep -qE '(warning|error):' "$log"; then
    # Every report once (a header's comes with each source that includes it).
    sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '(warning|error):' | sort -u >&2
    echo "check-tidy: clang-tidy reports the places above" >&2
    exit 1
fi
echo "clang-tidy: $(grep -c '"file"' "$build/compile_commands.json") compile commands, no report in ($folders)/"
