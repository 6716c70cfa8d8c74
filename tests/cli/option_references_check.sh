#!/usr/bin/env bash
# The command line's reference stands in three places: its --help, its manual
# page and the README's section "Command line". Each must name the same set of
# options; the check names every option that one of them lacks.
#
#   option_references_check.sh MERIVO_CLI README.md doc/merivo-cli.1.in
set -euo pipefail
cli=$1 readme=$2 manual=$3

options() { grep -oE -- '--[a-z][a-z-]*[a-z]' | sort -u; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" --help | options >"$work/help"
# roff writes a hyphen of an option as \-.
sed 's/\\-/-/g' "$manual" | options >"$work/manual"
awk '/^## / { inside = ($0 == "## Command line") } inside' "$readme" | options >"$work/readme"

[ -s "$work/help" ] || { echo "the help names no option" >&2; exit 1; }
failed=0
for place in manual readme; do
    if ! diff -q "$work/help" "$work/$place" >/dev/null; then
        failed=1
        comm -23 "$work/help" "$work/$place" | sed "s/^/in the help, not in the $place: /"
        comm -13 "$work/help" "$work/$place" | sed "s/^/in the $place, not in the help: /"
    fi
done
[ "$failed" -eq 0 ] && echo "help, manual page and README name the same $(wc -l <"$work/help") options"
exit "$failed"
