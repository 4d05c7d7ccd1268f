#!/usr/bin/env bash
# How often the idle application wakes: starts lomb under an Xvfb of its own with the sample
# estimate, lets it settle, then counts its context switches (voluntary and involuntary, over all
# its threads, from /proc/<pid>/task/*/status) during SECONDS of no input, and says the wake-ups
# per second and the CPU time it took. An idle program should wake only for its one-second
# document clock.
# Usage: bench/shell/idle_wakeups.sh [seconds]   (10 by default)
set -euo pipefail
seconds=${1:-10}
cd "$(dirname "$0")/../.."
tools/deps.sh test >/dev/null

source tools/demo-under-xvfb.sh
build_demo lomb >/dev/null
start_xvfb 1024x768

switches() { # sums voluntary and involuntary context switches of every thread of the process
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { sum += $2 } END { print sum + 0 }'
}
cpu_ticks() { # user + system clock ticks of the process
  awk '{ print $14 + $15 }' /proc/"$1"/stat
}

ready="$xvfb_work/ready.png"
mkdir -p -m 700 "$xvfb_work/runtime"
DISPLAY=$display LOMB_SCREENSHOT="$ready" LOMB_SPLASH_MS=0 \
  XDG_CONFIG_HOME="$xvfb_work/config" XDG_DATA_HOME="$xvfb_work/data" \
  XDG_RUNTIME_DIR="$xvfb_work/runtime" \
  "$demo" "$build/bin/Samples/sample.tnd" >/dev/null 2>&1 &
lomb=$!
stop_lomb() {
  kill "$lomb" 2>/dev/null || true
  wait "$lomb" 2>/dev/null || true
  stop_xvfb
}
trap stop_lomb EXIT
for _ in $(seq 300); do
  if [ -s "$ready" ]; then break; fi
  sleep 0.1
done
if [ ! -s "$ready" ]; then
  echo "lomb did not show its main window" >&2
  exit 1
fi
# The start-up's own work (first paints, the screenshot) is over after a moment.
sleep 2

before=$(switches "$lomb")
ticks_before=$(cpu_ticks "$lomb")
sleep "$seconds"
after=$(switches "$lomb")
ticks_after=$(cpu_ticks "$lomb")
hz=$(getconf CLK_TCK)
awk -v n=$((after - before)) -v s="$seconds" -v t=$((ticks_after - ticks_before)) -v hz="$hz" \
  'BEGIN { printf "idle for %d s: %d wake-ups, %.1f per second, %.2f s of CPU (%.1f%% of a core)\n",
           s, n, n / s, t / hz, 100 * t / hz / s }'
