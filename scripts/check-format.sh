#!/usr/bin/env bash
# Every tracked C++ file as .clang-format lays it out: clang-format reports
# each place that differs and the check fails. Runs on its own too:
#
#   bash scripts/check-format.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$MERIVO_ROOT"
merivo_install_missing "${merivo_style_packages[@]}"

mapfile -t files < <(git ls-files '*.cpp' '*.h')
[ ${#files[@]} -gt 0 ] || { echo "check-format: git lists no C++ file" >&2; exit 1; }
clang-format --dry-run --Werror "${files[@]}"
echo "clang-format: ${#files[@]} files as .clang-format lays them out"
