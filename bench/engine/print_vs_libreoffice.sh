#!/usr/bin/env bash
# Prints the large estimate form (9 columns of Chinese text, one group level, a page header with
# page numbers) of N records to PDF through the report engine, and converts the same table as CSV
# (UTF-8) to PDF with LibreOffice headless, the runs alternating between the two on this machine;
# then says the median wall and CPU time (user + system) and peak memory of both, LibreOffice's
# start-up alone, and their ratios, also as the median of each run's own ratio.
# The two sides do not do the same work: the engine prints a group header and a subtotal per
# group, a page header with "page n of m" on every page and the column titles on every page;
# LibreOffice prints the bare table. Its start-up (the time it takes for a two-line CSV) is paid
# once per conversion; the ratios are given with it and without it.
# Both sides run pinned with taskset to the same processors, CPUS (default 2,3; one processor such
# as CPUS=2 measures both on one core), so that neither takes more of the machine than the other.
# Usage: bench/engine/print_vs_libreoffice.sh [records] [runs]   (100000 and 5 by default)
# THREADS=n sets the engine's page-writing threads (by default none: pages are written on the
# printing thread). BUILD names the release build folder (default build/release);
# SKIP_BUILD=1 runs what it holds without building (an earlier build kept for a comparison).
set -euo pipefail
cd "$(dirname "$0")/../.."
records=${1:-100000}
runs=${2:-5}
cpus=${CPUS:-2,3}
pin=(taskset -c "$cpus")

missing=()
command -v soffice >/dev/null || missing+=(libreoffice-calc-nogui)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
tools/deps.sh run

build=${BUILD:-build/release}
if [ -z "${SKIP_BUILD:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
  cmake --build "$build" --target page_generation_print >/dev/null
fi
program=$build/bench/page_generation_print
export LOMB_HOME=$PWD/$build/bin
# The program folder's libraries, also for a build kept elsewhere than where it was made.
export LD_LIBRARY_PATH=$LOMB_HOME${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
threads=()
[ -n "${THREADS:-}" ] && threads=(--threads "$THREADS")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" "$records" --csv "$work/table.csv"
# The CSV is UTF-8: LibreOffice is told so (character set 76), or it reads the Chinese texts as
# Latin-1 and prints twice the pages. Filter options: comma, double quote, UTF-8, from line 1.
infilter="CSV:44,34,76,1"
# LibreOffice makes its profile on its first start: a small conversion first, so that the timed
# ones are warm starts like the engine's.
profile="-env:UserInstallation=file://$work/profile"
head -n 2 "$work/table.csv" >"$work/warm.csv"
soffice "$profile" --headless --infilter="$infilter" --convert-to pdf --outdir "$work/warm" \
  "$work/warm.csv" >/dev/null 2>&1

measure() { # label command...; appends "wall cpu kilobytes"
  local label=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/$label.time" "${pin[@]}" "$@" >"$work/$label.out" 2>&1
  read -r wall user system kb <"$work/$label.time"
  echo "$wall $(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }') $kb" >>"$work/$label.times"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column_median() { cut -d' ' -f"$2" "$work/$1.times" | median; }

echo "records: $records, runs: $runs, pinned to processors $cpus, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((run = 1; run <= runs; ++run)); do
  # Which side goes first alternates, so that neither always meets the machine as the other left it.
  sides=(engine soffice start)
  ((run % 2 == 0)) && sides=(start soffice engine)
  for side in "${sides[@]}"; do
    case $side in
      engine) measure engine "$program" "$records" "$work/engine.pdf" "${threads[@]}" ;;
      soffice) measure soffice soffice "$profile" --headless --infilter="$infilter" \
        --convert-to pdf --outdir "$work/lo" "$work/table.csv" ;;
      start) measure start soffice "$profile" --headless --infilter="$infilter" \
        --convert-to pdf --outdir "$work/warm" "$work/warm.csv" ;;
    esac
  done
  printf 'run %d: engine %s, LibreOffice %s, its start-up %s (wall s, CPU s, KB) - %s\n' "$run" \
    "$(tail -n 1 "$work/engine.times")" "$(tail -n 1 "$work/soffice.times")" \
    "$(tail -n 1 "$work/start.times")" "$(cat "$work/engine.out")"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

pages() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }
for side in engine soffice start; do
  printf -v "${side}_wall" '%s' "$(column_median "$side" 1)"
  printf -v "${side}_cpu" '%s' "$(column_median "$side" 2)"
  printf -v "${side}_kb" '%s' "$(column_median "$side" 3)"
done
printf 'engine:                %8.2f s wall %8.2f s CPU %9d KB peak %6s pages (medians)\n' \
  "$engine_wall" "$engine_cpu" "$engine_kb" "$(pages "$work/engine.pdf")"
printf 'LibreOffice:           %8.2f s wall %8.2f s CPU %9d KB peak %6s pages (medians)\n' \
  "$soffice_wall" "$soffice_cpu" "$soffice_kb" "$(pages "$work/lo/table.pdf")"
printf 'LibreOffice start-up:  %8.2f s wall %8.2f s CPU %9d KB peak (a two-line CSV)\n' \
  "$start_wall" "$start_cpu" "$start_kb"
echo "Different work: the engine also prints a header and a subtotal for each of the" \
  "$(((records + 47) / 48)) groups, a page header with \"page n of m\" and the column titles on" \
  "every page; LibreOffice prints the bare table."
# Each run's own ratio too: a run's two sides meet the machine within the same minute, which a
# machine whose speed drifts from minute to minute (a shared virtual one) makes the steadier figure.
run_ratio() { paste -d' ' "$work/soffice.times" "$work/engine.times" | awk -v c="$1" '{ print $c / $(c + 3) }' | median; }
printf 'median of the runs'"'"' own ratios, LibreOffice / engine: wall %.2f, CPU %.2f\n' \
  "$(run_ratio 1)" "$(run_ratio 2)"
awk -v lw="$soffice_wall" -v lc="$soffice_cpu" -v sw="$start_wall" -v sc="$start_cpu" \
  -v ew="$engine_wall" -v ec="$engine_cpu" -v ek="$engine_kb" -v lk="$soffice_kb" 'BEGIN {
  printf "LibreOffice / engine, wall time:                    %.2f (target at least 10)\n", lw / ew
  printf "LibreOffice / engine, CPU time:                     %.2f\n", lc / ec
  printf "LibreOffice without its start-up / engine, wall:    %.2f\n", (lw - sw) / ew
  printf "LibreOffice without its start-up / engine, CPU:     %.2f\n", (lc - sc) / ec
  printf "engine memory / LibreOffice memory:                 %.2f (target under 0.5)\n", ek / lk
}'
