#!/usr/bin/env bash
# The instructions one cost calculation takes, in the working tree and at an earlier commit, as
# callgrind counts them: a figure a shared machine does not shake, for changes that must not make
# the calculation slower. Each benchmark runs one iteration under callgrind, which counts
# CLombDoc::CalculateCosts alone and writes a count after each call; the first call is the
# benchmark's setup (the fee results made), the second the calculation the benchmark times.
# Usage: bench/calc/instructions.sh [commit] [filter]   (33eadee and '^BM_Calculate/10000$')
# BUILD names the working tree's release build folder (default build/release); side_by_side.sh
# builds both, keeping the commit's in build/side-by-side/<commit>. SKIP_BUILD=1 counts what both
# folders hold. Needs valgrind.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
base=$(git rev-parse --verify "${1:-33eadee}^{commit}")
filter=${2:-'^BM_Calculate/10000$'}
command -v valgrind >/dev/null || { echo "needs valgrind"; exit 1; }

build=${BUILD:-build/release}
[[ "$build" = /* ]] || build=$root/$build
kept=$root/build/side-by-side/$base
[ -n "${SKIP_BUILD:-}" ] || BUILD_ONLY=1 "$root/bench/calc/side_by_side.sh" "$base" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The instructions of each calculation of one benchmark, one a line.
count() { # program name
  rm -f "$work"/cg*
  valgrind --tool=callgrind --callgrind-out-file="$work/cg" \
    --toggle-collect='CLombDoc::CalculateCosts()' --dump-after='CLombDoc::CalculateCosts()' \
    "$1" --benchmark_filter="^$2\$" --benchmark_min_time=0 >/dev/null 2>&1
  for part in $(find "$work" -name 'cg.*' | sort -t. -k2 -n); do
    callgrind_annotate "$part" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(/,/, "", $1); print $1 }'
  done
}

names=$("$build/bench/calc_bench" --benchmark_list_tests=true --benchmark_filter="$filter" 2>/dev/null)
[ -n "$names" ] || { echo "no benchmark matches $filter"; exit 1; }
printf '%-46s %14s %14s %8s\n' "instructions of the timed calculation" "$(git log -1 --format=%h "$base")" \
  current ratio
for name in $names; do
  b=$(count "$kept/build/bench/calc_bench" "$name" | sed -n 2p)
  c=$(count "$build/bench/calc_bench" "$name" | sed -n 2p)
  printf '%-46s %14s %14s %8.4f\n' "$name" "$b" "$c" "$(awk -v b="$b" -v c="$c" 'BEGIN { print c / b }')"
done
