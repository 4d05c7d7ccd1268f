#!/usr/bin/env bash
# Pictures the sample estimate's fee tables, table lists, library pickers and cover being edited
# and writes them under docs/ui:
#   docs/ui/fee-table-view.png       the fee table view of the first fee table
#   docs/ui/fee-table-list.png       the list of fee tables ("费率列表")
#   docs/ui/quota-picker.png         the quota picker docked below a project item's quota rows
#   docs/ui/material-picker.png      the materials picker beside it
#   docs/ui/cover-notes.png          the cover with the compilation notes
#   docs/ui/cover-project-info.png   the cover with the project information
# The application runs without a screen and renders its main window (estimate_editing_shots).
# Usage: tools/regenerate-estimate-editing-screenshots.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
cmake --build "$build" --target estimate_editing_shots lomb_data

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$root/docs/ui"
LOMB_SHOTS_DIR="$root/docs/ui" LOMB_PRESENTER=null LOMB_SPLASH_MS=0 \
  XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  "$build/bin/estimate_editing_shots" "$build/bin/Samples/sample.tnd"
