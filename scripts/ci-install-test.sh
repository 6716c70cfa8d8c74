#!/usr/bin/env bash
# Installs the Debian package of the build into this brand-new Debian 12 root
# with apt, from the Debian archive alone, and uses it as a user would: both
# programs from /usr/bin, a complete run, the window started offscreen until
# it quits by itself, the no-display notice's call, the desktop entry, the
# AppStream metadata, the manual pages and the web page.
#
#   scripts/ci-install-test.sh FOLDER_WITH_THE_DEB
#
# Run inside a root made by scripts/ci-fresh-root.sh (scripts/ci-checks.sh
# does so); it installs packages, so never on a machine of your own.
set -euo pipefail

folder=$1
debs=("$folder"/merivo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "ci-install-test: no single merivo_*.deb in $folder" >&2; exit 1; }
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)

say() { printf 'ci-install-test: %s\n' "$*"; }
fail() { printf 'ci-install-test: FAILED: %s\n' "$*" >&2; exit 1; }
apt_quiet() { DEBIAN_FRONTEND=noninteractive apt-get "$@" -y -qq -o=Dpkg::Use-Pty=0 >/dev/null; }

say "installing $(basename "$deb") with apt-get, nothing but the Debian archive"
apt_quiet update
apt_quiet install --no-install-recommends "$deb"
dpkg-query -W -f='${Status}\n' merivo | grep -q 'install ok installed' || fail "merivo is not installed"
[ "$(command -v merivo)" = /usr/bin/merivo ] && [ "$(command -v merivo-cli)" = /usr/bin/merivo-cli ] ||
    fail "the programs are not in /usr/bin"

say "merivo-cli --version: $(merivo-cli --version)"
[ "$(merivo-cli --version)" = "merivo-cli $version" ] || fail "merivo-cli --version does not name the package's version $version"
say "merivo --version: $(merivo --version)"
[ "$(merivo --version)" = "merivo $version" ] || fail "merivo --version does not name the package's version $version"

report=$(merivo-cli --surname Иванов --first-name Иван --patronymic Иванович --nominal 100 --count 100 \
    --default-limits --defects 5 --operation 2 --json)
for field in '"generator": "merivo-cli '"$version"'"' '"seed": ' '"mean": ' '"variance": ' '"settled": \['; do
    grep -q "$field" <<<"$report" || fail "the complete run's report has no $field"
done
say "a complete run: $(grep -c '^    "' <<<"$report") values listed, $(grep '"mean"' <<<"$report" | tr -d ' ,')"

notice=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM merivo)
call=$(tail -n 1 <<<"$notice")
[[ $call == /usr/bin/merivo-cli\ * ]] || fail "the no-display notice does not name /usr/bin/merivo-cli: $call"
bash -c "$call" >/dev/null || fail "the no-display notice's call did not run to the end: $call"
say "the no-display notice's call runs: ${call:0:60}..."

started=$(QT_QPA_PLATFORM=offscreen timeout 120 merivo --check-start 2>/dev/null) || fail "merivo --check-start offscreen failed"
say "offscreen start: $started"

# The web page, as a teacher copies it onto a course site: whole, within its size.
[ -f /usr/share/merivo/web/index.html ] && [ -f /usr/share/merivo/web/engine.js ] ||
    fail "the web page is not in /usr/share/merivo/web"
web_bytes=$(du -sb --apparent-size /usr/share/merivo/web | cut -f1)
[ "$web_bytes" -le 1500000 ] || fail "the web page in /usr/share/merivo/web weighs $web_bytes bytes"
say "the web page: /usr/share/merivo/web, $web_bytes bytes"

say "installing the checkers (desktop-file-utils, appstream, man-db) after the package"
apt_quiet install --no-install-recommends desktop-file-utils appstream man-db
desktop-file-validate /usr/share/applications/org.merivo.Merivo.desktop
say "desktop-file-validate: passed"
appstreamcli validate --no-net /usr/share/metainfo/org.merivo.Merivo.metainfo.xml
for page in merivo merivo-cli; do
    warnings=$(MANWIDTH=80 man --warnings -l "/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man -l $page.1.gz warns: $warnings"
    MANWIDTH=80 man -l "/usr/share/man/man1/$page.1.gz" | grep -q '^NAME' || fail "man -l $page.1.gz shows no NAME section"
    say "man -l $page.1.gz: renders without a warning"
done
say "passed"
