#!/usr/bin/env bash
# Side by side with LibreOffice: exports an estimate form of 65,000 records (a title and a grid of
# seven columns, records fed through the FetchRecord event) to XLS and to CSV through the report's
# ExportDirect, data run and page generation included, and has LibreOffice (headless, installed
# from Debian when missing) convert the same table as CSV (UTF-8) to XLS; the runs alternate
# between the sides. Prints the median wall and CPU time (user + system) and peak memory of each,
# LibreOffice's start-up alone and the ratios, with and without that start-up. Then LibreOffice
# turns our workbook back into CSV, and the script checks that every row shows the texts our own
# CSV export of the same report holds.
# The two sides do not do the same work: our export runs the report's data run and its page
# generation passes and writes every record, in further sheets past a sheet's 65,536 rows;
# LibreOffice reads a finished table and keeps the first 65,536 rows of it.
# By default both sides write every row: 65,000 records fit LibreOffice's 65,536 rows of an XLS
# sheet. Both run pinned with taskset to the same processors, CPUS (default 2,3).
# Usage: bench/output/libreoffice_side_by_side.sh [records] [runs]   (65000 and 5 by default)
# BUILD names the release build folder (default build/release); SKIP_BUILD=1 runs what it holds
# without building (an earlier build kept for a comparison).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
records=${1:-65000}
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

build=${BUILD:-build/release}
[[ "$build" = /* ]] || build=$root/$build
if [ -z "${SKIP_BUILD:-}" ]; then
  export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2}
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
  cmake --build "$build" --target export_table >/dev/null
fi
# The program folder's libraries, also for a build kept elsewhere than where it was made.
export LD_LIBRARY_PATH=$build/bin${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
profile="-env:UserInstallation=file://$work/profile"
# Filter options: comma, double quote, UTF-8 (LibreOffice's character set 76), from line 1.
infilter="CSV:44,34,76,1"

# LibreOffice's input: our CSV export (GB18030) as UTF-8, made before any timing.
"$build/bench/export_table" csv "$records" "$work/input.csv" >/dev/null
iconv -f GB18030 -t UTF-8 "$work/input.csv" >"$work/table.csv"
head -n 2 "$work/table.csv" >"$work/small.csv"
# LibreOffice's first start sets up its profile; that is not part of a conversion.
soffice --headless "$profile" --convert-to xls --infilter="$infilter" --outdir "$work/small" \
  "$work/small.csv" >/dev/null 2>&1 || true

measure() { # label command...; appends "wall cpu kilobytes"
  local label=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/$label.time" "${pin[@]}" "$@" >"$work/$label.log" 2>&1
  read -r wall user system kb <"$work/$label.time"
  echo "$wall $(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }') $kb" >>"$work/$label.times"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

mkdir -p "$work/lo"
echo "records: $records, runs: $runs, pinned to processors $cpus, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((run = 1; run <= runs; ++run)); do
  sides=(ours_xls lo_xls ours_csv lo_start)
  ((run % 2 == 0)) && sides=(lo_start ours_csv lo_xls ours_xls)
  for side in "${sides[@]}"; do
    case $side in
      ours_xls) measure ours_xls "$build/bench/export_table" xls "$records" "$work/table.xls" ;;
      ours_csv) measure ours_csv "$build/bench/export_table" csv "$records" "$work/ours.csv" ;;
      lo_xls) measure lo_xls soffice --headless "$profile" --convert-to xls \
        --infilter="$infilter" --outdir "$work/lo" "$work/table.csv" ;;
      lo_start) measure lo_start soffice --headless "$profile" --convert-to xls \
        --infilter="$infilter" --outdir "$work/small" "$work/small.csv" ;;
    esac
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
[ -s "$work/lo/table.xls" ] || { cat "$work/lo_xls.log"; echo "LibreOffice wrote no workbook"; exit 1; }

for side in ours_xls ours_csv lo_xls lo_start; do
  printf -v "${side}_wall" '%s' "$(cut -d' ' -f1 "$work/$side.times" | median)"
  printf -v "${side}_cpu" '%s' "$(cut -d' ' -f2 "$work/$side.times" | median)"
  printf -v "${side}_mb" '%s' "$(cut -d' ' -f3 "$work/$side.times" | median |
    awk '{ printf "%.1f", $1 / 1024 }')"
done

echo "Estimate form of $records records through ExportDirect (a title, column titles, seven columns)"
printf '  %-30s %7s s wall %7s s CPU %8s MB peak (medians)\n' \
  "our XLS export:" "$ours_xls_wall" "$ours_xls_cpu" "$ours_xls_mb" \
  "our CSV export:" "$ours_csv_wall" "$ours_csv_cpu" "$ours_csv_mb" \
  "LibreOffice CSV to XLS:" "$lo_xls_wall" "$lo_xls_cpu" "$lo_xls_mb" \
  "LibreOffice start-up:" "$lo_start_wall" "$lo_start_cpu" "$lo_start_mb"
if [ "$records" -gt 65533 ]; then
  echo "  Different work: LibreOffice keeps the first 65,536 rows of the CSV in its workbook; our"
  echo "  export runs the report's data run and page generation and writes every record, going on"
  echo "  in a second sheet past a sheet's 65,536 rows."
else
  echo "  Different work: our export runs the report's data run and page generation; LibreOffice"
  echo "  reads a finished table."
fi
awk -v ow="$ours_xls_wall" -v oc="$ours_xls_cpu" -v lw="$lo_xls_wall" -v lc="$lo_xls_cpu" \
  -v sw="$lo_start_wall" -v sc="$lo_start_cpu" -v om="$ours_xls_mb" -v lm="$lo_xls_mb" 'BEGIN {
  if (ow < 0.01) ow = 0.01
  if (oc < 0.01) oc = 0.01
  printf "  LibreOffice / our XLS, wall time:                 %.1f (target at least 5)\n", lw / ow
  printf "  LibreOffice / our XLS, CPU time:                  %.1f\n", lc / oc
  printf "  LibreOffice without its start-up / our XLS, wall: %.1f\n", (lw - sw) / ow
  printf "  LibreOffice without its start-up / our XLS, CPU:  %.1f\n", (lc - sc) / oc
  printf "  our XLS peak / LibreOffice peak:                  %.2f (target under 0.5)\n", om / lm
}'

# LibreOffice reads our workbook (its first sheet) back into CSV; each row must show the texts of
# our CSV export's row, left to right (the two cut columns apart, so empty fields do not count).
mkdir -p "$work/back"
soffice --headless "$profile" --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1" \
  --outdir "$work/back" "$work/table.xls" >/dev/null 2>&1
/usr/bin/python3 "$root/bench/output/same_shown_rows.py" --first "$work/ours.csv" \
  "$work/back/table.csv" "first sheet:"
