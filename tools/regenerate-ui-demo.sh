#!/usr/bin/env bash
# Renders the window system's demo dialog under an Xvfb of its own and writes the picture and
# the dialog's structure under docs/ui:
#   docs/ui/demo-dialog.png   the dialog as the X11 presenter shows it
#   docs/ui/demo-dialog.txt   one line per control: class, id, text, rectangle, state
# Text is measured with the tests' fixed metrics, so the layout is the same on every machine;
# the platform_ui tests check a fresh run against the structure kept here.
# Usage: tools/regenerate-ui-demo.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
cmake --build "$build" --target ui_dialog_demo
demo=$build/bin/ui_dialog_demo

work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the file.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
  if [ -s "$work/display" ]; then break; fi
  sleep 0.1
done
display=:$(head -n 1 "$work/display")

mkdir -p "$root/docs/ui"
DISPLAY=$display "$demo" --fake-metrics --png "$root/docs/ui/demo-dialog.png" \
  --structure "$root/docs/ui/demo-dialog.txt"
echo "docs/ui/demo-dialog.png and docs/ui/demo-dialog.txt written"
