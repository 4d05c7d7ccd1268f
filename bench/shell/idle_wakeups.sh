#!/usr/bin/env bash
# How often the idle application wakes: starts lomb under an Xvfb of its own with the sample
# estimate, lets it settle, then counts its context switches (voluntary and involuntary, over all
# its threads, from /proc/<pid>/task/*/status) during SECONDS of no input, and says the wake-ups
# per second and the CPU time it took. Then it clicks the estimate's root node and into the
# "检索编号" box of the particulars it shows (x_click.cpp, through XTest) and counts again: while
# the caret blinks (the ten seconds after the click) and once it has stopped. An idle program
# should wake only for its one-second document clock: one switch for the wait, and one for each
# round trip to the X server the wake makes.
# Usage: bench/shell/idle_wakeups.sh [seconds]   (10 by default)
set -euo pipefail
seconds=${1:-10}
cd "$(dirname "$0")/../.."
tools/deps.sh test >/dev/null

source tools/demo-under-xvfb.sh
build_demo lomb >/dev/null
start_xvfb 1024x768
xclick="$xvfb_work/x_click"
g++ -O1 -o "$xclick" bench/shell/x_click.cpp -lXtst -lX11

switches() { # sums voluntary and involuntary context switches of every thread of the process
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { sum += $2 } END { print sum + 0 }'
}
cpu_ticks() { # user + system clock ticks of the process
  awk '{ print $14 + $15 }' /proc/"$1"/stat
}
# measure SECONDS WHAT: counts the wake-ups during SECONDS and says them for WHAT.
measure() {
  local before ticks_before after ticks_after
  before=$(switches "$lomb")
  ticks_before=$(cpu_ticks "$lomb")
  sleep "$1"
  after=$(switches "$lomb")
  ticks_after=$(cpu_ticks "$lomb")
  awk -v n=$((after - before)) -v s="$1" -v t=$((ticks_after - ticks_before)) \
    -v hz="$(getconf CLK_TCK)" -v what="$2" \
    'BEGIN { printf "%s, %d s: %d wake-ups, %.1f per second, %.2f s of CPU (%.1f%% of a core)\n",
             what, s, n, n / s, t / hz, 100 * t / hz / s }'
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
# The start-up's own work (first paints, the screenshot) is over after a moment, the blink of a
# caret placed at start-up after ten seconds.
sleep 11
measure "$seconds" "idle with the sample open"

# The root node's view (one second to come), then the click into the box.
DISPLAY=$display "$xclick" 120,104 440,166
measure 9 "focus in an edit box, the caret blinking (the first ten seconds after the click)"
sleep 1
measure "$seconds" "focus in an edit box, ten seconds after the click"
