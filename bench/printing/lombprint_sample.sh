#!/usr/bin/env bash
# Prints every estimate form of the sample estimate to PDF with lombprint (41 files: each form for
# every object it offers), the way the print dialog prints them, and says the median wall and CPU
# time (user + system) of the whole run. With BASE naming an earlier release build folder (one
# kept with its bin folder, lombprint in tools/), the runs alternate between the two and the
# ratio is given, and the two runs' files are checked to read back the same text (pdftotext).
# Pinned with taskset to CPUS (default 2,3).
# Usage: bench/printing/lombprint_sample.sh [runs]   (7 by default)
# BUILD names the release build folder (default build/release); SKIP_BUILD=1 runs what it holds.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-7}
cpus=${CPUS:-2,3}
[ -x /usr/bin/time ] || {
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends time
}
command -v pdftotext >/dev/null || tools/deps.sh test

build=${BUILD:-build/release}
if [ -z "${SKIP_BUILD:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
  cmake --build "$build" --target lombprint fvegn30 lomb_data >/dev/null
fi
sides=(now)
[ -n "${BASE:-}" ] && sides+=(base)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder_of() { [ "$1" = now ] && echo "$PWD/$build" || echo "$(cd "$BASE" && pwd)"; }

measure() { # side; appends "wall cpu"
  local side=$1 dir
  dir=$(folder_of "$side")
  rm -rf "$work/$side.out" && mkdir "$work/$side.out"
  LD_LIBRARY_PATH=$dir/bin LOMB_HOME=$dir/bin /usr/bin/time -f "%e %U %S" -o "$work/$side.time" \
    taskset -c "$cpus" "$dir/tools/lombprint" "$dir/bin/Samples/sample.tnd" "$work/$side.out" \
    >"$work/$side.files"
  read -r wall user system <"$work/$side.time"
  echo "$wall $(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')" >>"$work/$side.times"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "runs: $runs, pinned to processors $cpus, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((run = 1; run <= runs; ++run)); do
  order=("${sides[@]}")
  ((run % 2 == 0)) && order=($(printf '%s\n' "${sides[@]}" | tac))
  for side in "${order[@]}"; do
    measure "$side"
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

for side in "${sides[@]}"; do
  printf -v "${side}_wall" '%s' "$(cut -d' ' -f1 "$work/$side.times" | median)"
  printf -v "${side}_cpu" '%s' "$(cut -d' ' -f2 "$work/$side.times" | median)"
  printf '%-5s %3d files  %6s s wall %6s s CPU (medians)\n' "$side:" \
    "$(wc -l <"$work/$side.files")" "$(eval echo "\$${side}_wall")" "$(eval echo "\$${side}_cpu")"
done
[ -z "${BASE:-}" ] && exit 0
awk -v nw="$now_wall" -v nc="$now_cpu" -v bw="$base_wall" -v bc="$base_cpu" 'BEGIN {
  printf "now / base: wall %.2f, CPU %.2f (target at most 0.5)\n", nw / bw, nc / bc
}'
different=0
for pdf in "$work/base.out"/*.pdf; do
  name=$(basename "$pdf")
  if ! cmp -s <(pdftotext "$pdf" -) <(pdftotext "$work/now.out/$name" -); then
    echo "$name reads back differently"
    different=1
  fi
done
[ "$different" -eq 0 ] && echo "every file reads back the same text"
exit "$different"
