#!/usr/bin/env bash
# Builds Merivo with its tests and benchmarks, and the web page, and runs
# every test headless (the page's in Debian's headless Chromium).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
merivo_install_missing "${merivo_packages[@]}" "${merivo_web_packages[@]}" "${merivo_web_test_packages[@]}"
merivo_build_web_page
merivo_build -DMERIVO_BUILD_TESTS=ON -DMERIVO_BUILD_BENCHMARKS=ON -DMERIVO_WEB_PAGE="$MERIVO_WEB_BUILD/web/page"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$MERIVO_BUILD" --output-on-failure -j "$(nproc)"
