#!/usr/bin/env bash
# Renders the report print dialog over the sample estimate, with the budget form (landscape) and
# the item list (portrait) kept as tasks and the budget form shown in the preview, and the
# continuous printing dialog of the two, each form on its own page, under an Xvfb of its own;
# writes docs/ui/print-dialog.png and the manual's data/manual/continuous-print.png.
# Usage: tools/regenerate-print-dialog-screenshot.sh
set -euo pipefail

source "$(dirname "$0")/demo-under-xvfb.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
# The program folder the dialog reads: the engine server with its registration and the data.
cmake --build "$build" --target fvegn30 lomb_data
build_demo print_dialog_demo
start_xvfb 1280x900

mkdir -p "$root/docs/ui"
DISPLAY=$display "$demo" --png "$root/docs/ui/print-dialog.png"
echo "docs/ui/print-dialog.png written"
DISPLAY=$display "$demo" --continuous-png "$root/data/manual/continuous-print.png"
echo "data/manual/continuous-print.png written"
