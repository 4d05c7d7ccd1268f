#!/usr/bin/env bash
# Prints the large estimate form (9 columns of Chinese text, one group level, a page header with
# page numbers) of N records to PDF through the report engine, and converts the same table as CSV
# to PDF with LibreOffice headless, one after the other on this machine, several times; then says
# the median time and peak memory of both and their ratios.
# Usage: bench/engine/print_vs_libreoffice.sh [records] [runs]   (100000 and 3 by default)
# THREADS=n sets the engine's page-writing threads (the default: the machine's cores less one).
set -euo pipefail
cd "$(dirname "$0")/../.."
records=${1:-100000}
runs=${2:-3}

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
threads=()
[ -n "${THREADS:-}" ] && threads=(--threads "$THREADS")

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
  /usr/bin/time -f "%e %M" -o "$work/$label.time" "$@" >"$work/$label.out" 2>&1
  cat "$work/$label.time"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "records: $records, runs: $runs, cores: $(nproc), load before: $(cut -d' ' -f1-3 /proc/loadavg)"
: >"$work/ours.times" && : >"$work/lo.times"
for ((run = 1; run <= runs; ++run)); do
  measure engine "$program" "$records" "$work/engine.pdf" "${threads[@]}" >>"$work/ours.times"
  measure soffice soffice "$profile" --headless --convert-to pdf --outdir "$work/lo" \
    "$work/table.csv" >>"$work/lo.times"
  printf 'run %d: engine %s s %s KB, LibreOffice %s s %s KB (%s)\n' "$run" \
    $(tail -n 1 "$work/ours.times") $(tail -n 1 "$work/lo.times") "$(cat "$work/engine.out")"
done
ours_s=$(cut -d' ' -f1 "$work/ours.times" | median)
ours_kb=$(cut -d' ' -f2 "$work/ours.times" | median)
lo_s=$(cut -d' ' -f1 "$work/lo.times" | median)
lo_kb=$(cut -d' ' -f2 "$work/lo.times" | median)

pages() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf 'engine:      %8.2f s %8d KB peak %6s pages (medians)\n' "$ours_s" "$ours_kb" \
  "$(pages "$work/engine.pdf")"
printf 'LibreOffice: %8.2f s %8d KB peak %6s pages (medians)\n' "$lo_s" "$lo_kb" \
  "$(pages "$work/lo/table.pdf")"
awk -v a="$lo_s" -v b="$ours_s" -v c="$ours_kb" -v d="$lo_kb" \
  'BEGIN { printf "LibreOffice time / engine time: %.2f (target at least 10)\n", a / b;
           printf "engine memory / LibreOffice memory: %.2f (target under 0.5)\n", c / d }'
