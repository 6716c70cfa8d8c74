#!/usr/bin/env bash
# Builds Merivo with its tests and benchmarks and runs every test headless.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
merivo_install_missing "${merivo_packages[@]}"
merivo_build -DMERIVO_BUILD_TESTS=ON -DMERIVO_BUILD_BENCHMARKS=ON
QT_QPA_PLATFORM=offscreen ctest --test-dir "$MERIVO_BUILD" --output-on-failure -j "$(nproc)"
