#!/usr/bin/env bash
# The cost calculation of the working tree against that of an earlier commit, side by side: builds
# calc_bench (Release) from both, then runs the ordinary estimate of 10,000 and 100,000 quota rows
# and the one of 100,000 rows with 50 formulas that never resolve, the two builds taking turns,
# pinned with taskset to one processor, CPU (default 2), each benchmark in both builds in a row.
# Says each round's times, then per benchmark the median processor time of both builds, their
# ratio and the median of the rounds' own ratios (a round's two runs meet the machine within the
# same few seconds, which a shared machine whose speed drifts makes the steadier figure).
# Usage: bench/calc/side_by_side.sh [commit] [rounds]   (33eadee and 15 by default)
# BUILD names the working tree's release build folder (default build/release). The commit's
# sources and build are kept in build/side-by-side/<commit>, so a second comparison with the same
# commit builds nothing of it again. SKIP_BUILD=1 runs what both folders hold; BUILD_ONLY=1 builds
# them and runs nothing (bench/calc/instructions.sh builds so). FILTER replaces the benchmarks (a
# regular expression over their names, as --benchmark_filter takes).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
base=$(git rev-parse --verify "${1:-33eadee}^{commit}")
rounds=${2:-15}
cpu=${CPU:-2}
pin=(taskset -c "$cpu")
filter=${FILTER:-'^(BM_Calculate/10000|BM_Calculate/100000|BM_CalculateWithUnresolvedFormulas/100000)$'}
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3}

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
  echo "building calc_bench of $(git log -1 --format='%h %s' "$base" | cut -c1-80)"
  release "$kept/src" "$kept/build"
  echo "building calc_bench of the working tree ($(git log -1 --format=%h HEAD)$(
    git diff --quiet HEAD || echo ', with changes not committed'))"
  release "$root" "$build"
fi
[ -n "${BUILD_ONLY:-}" ] && exit 0
programs=("$kept/build/bench/calc_bench" "$build/bench/calc_bench")
for program in "${programs[@]}"; do
  [ -x "$program" ] || { echo "missing: $program"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run of a build: the processor time per calculation in ms of each benchmark the filter
# takes, as "name ms" lines.
run() { # side filter
  local program=${programs[0]}
  [ "$1" = current ] && program=${programs[1]}
  "${pin[@]}" "$program" --benchmark_filter="$2" --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"BM_/ {
      gsub(/"/, "", $1)
      ms = $4
      if ($5 == "us") ms /= 1000
      else if ($5 == "ns") ms /= 1000000
      else if ($5 == "s") ms *= 1000
      print $1, ms
    }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

names=$("${programs[1]}" --benchmark_list_tests=true --benchmark_filter="$filter" 2>/dev/null)
[ -n "$names" ] || { echo "no benchmark matches $filter"; exit 1; }
echo "base: $(git log -1 --format='%h' "$base"), rounds: $rounds, pinned to processor $cpu," \
  "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 1; round <= rounds; ++round)); do
  printf 'round %d:' "$round"
  for name in $names; do
    # Each benchmark runs in both builds in a row, so that the two meet the machine as alike as
    # may be; which goes first alternates, so that neither always meets it as the other left it.
    order=(base current)
    ((round % 2 == 0)) && order=(current base)
    for side in "${order[@]}"; do
      run "$side" "^$name\$" | sed "s/^/$round /" >>"$work/$side.times"
    done
    printf ' %s %s/%s' "$name" \
      "$(awk -v r="$round" -v n="$name" '$1 == r && $2 == n { printf "%.2f", $3 }' "$work/base.times")" \
      "$(awk -v r="$round" -v n="$name" '$1 == r && $2 == n { printf "%.2f", $3 }' "$work/current.times")"
  done
  printf ' ms (base/current)\n'
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

printf '%-42s %10s %10s %8s %14s\n' "processor time per calculation, median" base current \
  ratio "rounds' ratio"
for name in $names; do
  b=$(awk -v n="$name" '$2 == n { print $3 }' "$work/base.times" | median)
  c=$(awk -v n="$name" '$2 == n { print $3 }' "$work/current.times" | median)
  own=$(join <(awk -v n="$name" '$2 == n { print $1, $3 }' "$work/base.times" | sort) \
    <(awk -v n="$name" '$2 == n { print $1, $3 }' "$work/current.times" | sort) |
    awk '{ print $3 / $2 }' | median)
  printf '%-42s %7.2f ms %7.2f ms %8.3f %14.3f\n' "$name" "$b" "$c" \
    "$(awk -v b="$b" -v c="$c" 'BEGIN { print c / b }')" "$own"
done
echo "(ratio: current / base; under 1 the working tree is the faster)"
