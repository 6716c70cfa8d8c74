#!/usr/bin/env bash
# Builds Merivo and starts the window program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
merivo_install_missing "${merivo_packages[@]}"
merivo_build -DMERIVO_BUILD_TESTS=OFF -DMERIVO_BUILD_BENCHMARKS=OFF
if [ -x "$MERIVO_BUILD/app/merivo" ]; then
    exec "$MERIVO_BUILD/app/merivo" "$@"
fi
exec "$MERIVO_BUILD/cli/merivo-cli" --surname Заданов --first-name Варлам --patronymic Ипатович \
    --nominal 5 --count 100 --default-limits --defects 5 --operation 1
