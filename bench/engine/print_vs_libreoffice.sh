#!/usr/bin/env bash
# Prints the large estimate form (9 columns of Chinese text, one group level, a page header with
# page numbers) of N records to PDF through the report engine, and converts the same table as CSV
# to PDF with LibreOffice headless, one after the other on this machine; then says the time and
# peak memory of both and their ratios.
# Usage: bench/engine/print_vs_libreoffice.sh [records]   (100000 by default)
set -euo pipefail
cd "$(dirname "$0")/../.."
records=${1:-100000}

if ! command -v soffice >/dev/null; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends libreoffice-calc-nogui
fi
tools/deps.sh run

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
cmake --build "$build" --target page_generation_print >/dev/null
program=$build/bench/page_generation_print
export LOMB_HOME=$PWD/$build/bin

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" "$records" --csv "$work/table.csv"
# LibreOffice makes its profile on its first start: a small conversion first, so that the timed
# one is a warm start like the engine's.
profile="-env:UserInstallation=file://$work/profile"
head -n 2 "$work/table.csv" >"$work/warm.csv"
soffice "$profile" --headless --convert-to pdf --outdir "$work" "$work/warm.csv" >/dev/null 2>&1

measure() { # label command...; prints "seconds kilobytes"
  local label=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/$label.time" "$@" >/dev/null 2>&1
  cat "$work/$label.time"
}
read -r ours_s ours_kb < <(measure engine "$program" "$records" "$work/engine.pdf")
read -r lo_s lo_kb < <(measure soffice soffice "$profile" --headless --convert-to pdf --outdir "$work/lo" "$work/table.csv")

pages() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }
echo "records: $records"
printf 'engine:      %8.2f s %8d KB peak %6s pages\n' "$ours_s" "$ours_kb" "$(pages "$work/engine.pdf")"
printf 'LibreOffice: %8.2f s %8d KB peak %6s pages\n' "$lo_s" "$lo_kb" "$(pages "$work/lo/table.pdf")"
awk -v a="$lo_s" -v b="$ours_s" -v c="$ours_kb" -v d="$lo_kb" \
  'BEGIN { printf "LibreOffice time / engine time: %.2f (target at least 10)\n", a / b;
           printf "engine memory / LibreOffice memory: %.2f (target under 0.5)\n", c / d }'
