#!/usr/bin/env bash
# How many page-writing threads the PDF writer should start: prints the large estimate form of N
# records to PDF (page_generation_print) with no writer thread (pages written as they close), with
# 1, 2, 4 and 7 writer threads and with the default,
# the process pinned with taskset to 2 cores and to 8 cores, the runs of one round alternating
# between the settings so that the machine's other work weighs on all alike; then prints the
# median wall and CPU time (user + system) of each.
# Usage: bench/engine/print_threads.sh [records] [rounds]   (100000 and 3 by default)
set -euo pipefail
cd "$(dirname "$0")/../.."
records=${1:-100000}
rounds=${2:-3}

[ -x /usr/bin/time ] || {
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends time
}
tools/deps.sh run
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
cmake --build "$build" --target page_generation_print >/dev/null
program=$build/bench/page_generation_print
export LOMB_HOME=$PWD/$build/bin

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cores=$(nproc --all)
cpu_sets=("0-1")
[ "$cores" -ge 8 ] && cpu_sets+=("0-7")
settings=(none 1 2 4 7 default)

echo "records: $records, rounds: $rounds, cores: $cores, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 1; round <= rounds; ++round)); do
  for set in "${cpu_sets[@]}"; do
    for threads in "${settings[@]}"; do
      option=()
      case $threads in
        default) ;;
        none) option=(--threads -1) ;;
        *) option=(--threads "$threads") ;;
      esac
      /usr/bin/time -f "%e %U %S" -o "$work/time" \
        taskset -c "$set" "$program" "$records" "$work/out.pdf" "${option[@]}" >"$work/out" 2>&1
      read -r wall user system <"$work/time"
      used=$(sed -n 's/.*, \([0-9]*\) page-writing threads.*/\1/p' "$work/out")
      own=$(sed -n 's/.*printing thread \([0-9.]*\) s.*/\1/p' "$work/out")
      echo "$set $threads $wall $(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }') $used $own" \
        >>"$work/times"
    done
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf '%-6s %-8s %10s %10s %16s %8s\n' cores threads "wall s" "CPU s" "printing thread s" started
for set in "${cpu_sets[@]}"; do
  for threads in "${settings[@]}"; do
    rows=$(awk -v s="$set" -v t="$threads" '$1 == s && $2 == t' "$work/times")
    wall=$(echo "$rows" | cut -d' ' -f3 | median)
    cpu=$(echo "$rows" | cut -d' ' -f4 | median)
    used=$(echo "$rows" | cut -d' ' -f5 | head -n 1)
    own=$(echo "$rows" | cut -d' ' -f6 | median)
    printf '%-6s %-8s %10.2f %10.2f %16.2f %8s\n' "$set" "$threads" "$wall" "$cpu" "$own" "$used"
  done
done
