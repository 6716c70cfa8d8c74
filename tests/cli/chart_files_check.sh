#!/usr/bin/env bash
# The chart files of merivo-cli --chart opened by other programs: the SVG
# drawn by rsvg-convert, with one marker path per measurement; the PDF drawn by
# pdftoppm, its text layer holding the chart's title (pdftotext).
# Usage: chart_files_check.sh MERIVO_CLI
set -euo pipefail

cli=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
fail() { echo "chart_files_check: $*" >&2; exit 1; }

run=(--surname Иванов --first-name Иван --patronymic Иванович --nominal 100 --count 137 --default-limits
     --defects 5 --operation 4)
"$cli" "${run[@]}" --chart "$folder/chart.svg" >/dev/null
"$cli" "${run[@]}" --chart "$folder/chart.pdf" --chart-overlays all >/dev/null

rsvg-convert --format png --output "$folder/svg.png" "$folder/chart.svg" || fail "rsvg-convert cannot draw the SVG"
[ "$(grep -o '<path' "$folder/chart.svg" | wc -l)" -eq 137 ] || fail "the SVG has not one path per measurement"
! grep -q '<image' "$folder/chart.svg" || fail "the SVG holds a picture"

pdftoppm -png -r 96 -singlefile "$folder/chart.pdf" "$folder/pdf" || fail "pdftoppm cannot draw the PDF"
[ -s "$folder/pdf.png" ] || fail "pdftoppm drew nothing"
text=$(pdftotext "$folder/chart.pdf" -)
for caption in "Контрольная карта индивидуальных значений" "Карта скользящих размахов" "Гистограмма"; do
    grep -qF "$caption" <<<"$text" || fail "the PDF's text layer lacks \"$caption\""
done
grep -qF "Иванов Иван Иванович · зерно " <<<"$text" || fail "the PDF's text layer lacks the student's caption line"
# Drawings of the window's 897 × 561 pixels and the caption line under them
# (pdftoppm rounds the page's points up).
for picture in "$folder/svg.png" "$folder/pdf.png"; do
    read -r width height < <(od -An -tu1 -j16 -N8 "$picture" |
        awk '{ print ($1 * 16777216 + $2 * 65536 + $3 * 256 + $4), ($5 * 16777216 + $6 * 65536 + $7 * 256 + $8) }')
    { [ "$width" -ge 897 ] && [ "$width" -le 898 ] && [ "$height" -ge 571 ] && [ "$height" -le 601 ]; } ||
        fail "$(basename "$picture") is $width × $height pixels, not 897 × 561 and a caption line"
done
echo "chart_files_check: the SVG and the PDF open in rsvg-convert and pdftoppm"
