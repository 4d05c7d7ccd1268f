#!/usr/bin/env bash
# Renders the grids' demo window (a fee-item list on the virtual grid laid out from the shipped
# Grid.dat, an earthwork table on the cell grid) and writes under docs/ui:
#   docs/ui/grid-demo.png   the window as the null presenter renders it
#   docs/ui/grid-demo.txt   what each grid draws: texts, check boxes and the focus frame with
#                           their positions
# Text is measured with the tests' fixed metrics, so the layout is the same on every machine;
# the grid tests check a fresh drawing against the structure kept here.
# Usage: tools/regenerate-grid-demo.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
cmake --build "$build" --target grid_demo lomb_data

mkdir -p "$root/docs/ui"
"$build/bin/grid_demo" --null --fake-metrics --png "$root/docs/ui/grid-demo.png" \
  --structure "$root/docs/ui/grid-demo.txt"
echo "docs/ui/grid-demo.png and docs/ui/grid-demo.txt written"
