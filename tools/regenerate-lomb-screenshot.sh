#!/usr/bin/env bash
# Starts the budget application under an Xvfb of its own with the sample estimate and keeps its
# main window as docs/ui/lomb-main.png (the picture of the README).
# Usage: tools/regenerate-lomb-screenshot.sh
set -euo pipefail

source "$(dirname "$0")/demo-under-xvfb.sh"
build_demo lomb
start_xvfb 1024x768

mkdir -p "$root/docs/ui"
picture="$xvfb_work/lomb-main.png"
DISPLAY=$display LOMB_SCREENSHOT="$picture" LOMB_SPLASH_MS=0 \
  XDG_CONFIG_HOME="$xvfb_work/config" XDG_DATA_HOME="$xvfb_work/data" \
  "$demo" "$build/bin/Samples/sample.tnd" &
lomb=$!
for _ in $(seq 300); do
  if [ -s "$picture" ]; then break; fi
  sleep 0.1
done
kill "$lomb" 2>/dev/null || true
wait "$lomb" 2>/dev/null || true
if [ ! -s "$picture" ]; then
  echo "lomb did not show its main window" >&2
  exit 1
fi
cp "$picture" "$root/docs/ui/lomb-main.png"
echo "docs/ui/lomb-main.png written"
