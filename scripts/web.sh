#!/usr/bin/env bash
# Builds the web page (the engine compiled to WebAssembly with Debian's
# emscripten, and the page's own files) and prints its folder as the last
# line. With --serve it then serves the folder on 127.0.0.1 and prints the
# address (--port N chooses the port; 0 takes any free one).
#
#   bash scripts/web.sh [--serve [--port N]]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

serve=false
port=8021
while [ $# -gt 0 ]; do
    case $1 in
        --serve) serve=true ;;
        --port)
            [[ ${2:-} =~ ^[0-9]+$ ]] || { echo "web.sh: --port needs a port number" >&2; exit 2; }
            port=$2
            shift
            ;;
        *) echo "web.sh: unknown argument '$1' (web.sh [--serve [--port N]])" >&2; exit 2 ;;
    esac
    shift
done

merivo_install_missing "${merivo_web_packages[@]}"
merivo_build_web_page >&2
page=$MERIVO_WEB_BUILD/web/page
echo "$page"
if $serve; then
    exec node "$MERIVO_ROOT/web/tools/serve_page.js" "$page" --port "$port"
fi
