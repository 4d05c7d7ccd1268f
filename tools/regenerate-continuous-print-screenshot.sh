#!/usr/bin/env bash
# Renders the continuous printing dialog over the printer of the sample estimate's budget form,
# turned to landscape, under an Xvfb of its own, and writes the manual's
# data/manual/continuous-print.png.
# Usage: tools/regenerate-continuous-print-screenshot.sh
set -euo pipefail

source "$(dirname "$0")/demo-under-xvfb.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
# The program folder the dialog reads: the engine server with its registration and the data.
cmake --build "$build" --target fvegn30 lomb_data
build_demo print_dialog_demo
start_xvfb 1280x900

DISPLAY=$display "$demo" --continuous-png "$root/data/manual/continuous-print.png"
echo "data/manual/continuous-print.png written"
