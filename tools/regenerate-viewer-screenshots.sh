#!/usr/bin/env bash
# Renders the report engine's viewers over an estimate form of a few pages under an Xvfb of its
# own, as the X11 presenter shows them, and writes the pictures under docs/ui:
#   docs/ui/print-preview-pages.png   the print viewer showing a grid of 3 by 2 pages
#   docs/ui/print-preview.png         the print viewer showing one page at the width of the view
#   docs/ui/display-viewer.png        the display viewer: the form's grid on screen
# Usage: tools/regenerate-viewer-screenshots.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
cmake --build "$build" --target fvegn_viewer_demo
demo=$build/bin/fvegn_viewer_demo

work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to the file.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
  if [ -s "$work/display" ]; then break; fi
  sleep 0.1
done
display=:$(head -n 1 "$work/display")

mkdir -p "$root/docs/ui"
DISPLAY=$display "$demo" --png "$root/docs/ui"
echo "docs/ui/print-preview-pages.png, print-preview.png and display-viewer.png written"
