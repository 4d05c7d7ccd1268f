#!/usr/bin/env bash
# The instructions one cost calculation takes, in the working tree and at an earlier commit, as
# callgrind counts them: a figure a shared machine does not shake, for changes that must not make
# the calculation slower. Each benchmark runs one iteration under callgrind, which counts
# CLombDoc::CalculateCosts alone and writes a count after each call; the first call is the
# benchmark's setup (the fee results made), the second the calculation the benchmark times.
# Usage: bench/calc/instructions.sh [commit] [filter]   (33eadee and '^BM_Calculate/10000$')
# BUILD names the working tree's release build folder (default build/release); the commit's
# sources and build are kept in build/side-by-side/<commit>, as side_by_side.sh keeps them.
# SKIP_BUILD=1 counts what both folders hold. Needs valgrind.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
base=$(git rev-parse --verify "${1:-33eadee}^{commit}")
filter=${2:-'^BM_Calculate/10000$'}
command -v valgrind >/dev/null || { echo "needs valgrind"; exit 1; }

build=${BUILD:-build/release}
[[ "$build" = /* ]] || build=$root/$build
kept=$root/build/side-by-side/$base
release() { # source build
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
  cmake --build "$2" --target calc_bench >/dev/null
}
if [ -z "${SKIP_BUILD:-}" ]; then
  if [ ! -e "$kept/src/.complete" ]; then
    rm -rf "$kept/src"
    mkdir -p "$kept/src"
    git archive "$base" | tar -x -C "$kept/src"
    touch "$kept/src/.complete"
  fi
  release "$kept/src" "$kept/build"
  release "$root" "$build"
fi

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
