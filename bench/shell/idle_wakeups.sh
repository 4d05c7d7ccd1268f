#!/usr/bin/env bash
# How often the idle application wakes: starts lomb under an Xvfb of its own with the sample
# estimate, lets it settle, then counts its wake-ups (voluntary context switches over all its
# threads, from /proc/<pid>/task/*/status: each wait that ends, and each round trip to the X
# server) during SECONDS of no input, and says the wake-ups per second, the times another process
# took the processor from it meanwhile (involuntary switches, no wake-ups of its own) and the CPU
# time it took. Then it clicks the estimate's root node and into the "检索编号" box of the
# particulars it shows (x_click.cpp, through XTest) and counts again: while the caret blinks (the
# ten seconds after the click) and once it has stopped; then the same with the focus in a grid
# (the first project item's sub-items, a click on a name), and with the compilation notes shown.
# An idle program should wake only for its one-second document clock.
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

switches() { # sums the KIND (voluntary, nonvoluntary) context switches of every thread
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk -v kind="$2" '$1 == kind "_ctxt_switches:" { sum += $2 } END { print sum + 0 }'
}
cpu_ticks() { # user + system clock ticks of the process
  awk '{ print $14 + $15 }' /proc/"$1"/stat
}
# measure SECONDS WHAT: counts the wake-ups during SECONDS and says them for WHAT.
measure() {
  local before preempted_before ticks_before after preempted_after ticks_after
  before=$(switches "$lomb" voluntary)
  preempted_before=$(switches "$lomb" nonvoluntary)
  ticks_before=$(cpu_ticks "$lomb")
  sleep "$1"
  after=$(switches "$lomb" voluntary)
  preempted_after=$(switches "$lomb" nonvoluntary)
  ticks_after=$(cpu_ticks "$lomb")
  awk -v n=$((after - before)) -v p=$((preempted_after - preempted_before)) -v s="$1" \
    -v t=$((ticks_after - ticks_before)) -v hz="$(getconf CLK_TCK)" -v what="$2" \
    'BEGIN { printf "%s, %d s: %d wake-ups, %.1f per second (%d preemptions), %.2f s of CPU (%.1f%% of a core)\n",
             what, s, n, n / s, p, t / hz, 100 * t / hz / s }'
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

# The first project item's view (its sub-items in a grid), then a click on a sub-item's name.
DISPLAY=$display "$xclick" 136,344 410,174
measure 9 "focus in a grid (the first ten seconds after the click)"
sleep 1
measure "$seconds" "focus in a grid, ten seconds after the click"

# The root node's view again, then its "编制说明" tab: the notes with their text-format bar, whose
# font boxes follow the text at every idle moment (the caret in the notes blinks ten seconds).
DISPLAY=$display "$xclick" 120,104 294,110
sleep 11
measure "$seconds" "the compilation notes shown, ten seconds after the click"
