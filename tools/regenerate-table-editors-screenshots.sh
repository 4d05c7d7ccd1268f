#!/usr/bin/env bash
# Pictures the sample estimate's material tables and towers being edited and writes them under
# docs/ui:
#   docs/ui/material-table-attributes.png  the first material table's name, remark and type
#   docs/ui/material-table-lines.png       its lines with the totals
#   docs/ui/tower-info.png                 the first tower's particulars
#   docs/ui/tower-parts.png                its components and the first component's lines
# The application runs without a screen and renders its main window (table_editors_shots).
# Usage: tools/regenerate-table-editors-screenshots.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
cmake --build "$build" --target table_editors_shots lomb_data

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$root/docs/ui"
LOMB_SHOTS_DIR="$root/docs/ui" LOMB_PRESENTER=null LOMB_SPLASH_MS=0 \
  XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  "$build/bin/table_editors_shots" "$build/bin/Samples/sample.tnd"
