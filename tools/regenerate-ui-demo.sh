#!/usr/bin/env bash
# Renders the window system's demo dialog under an Xvfb of its own and writes the picture and
# the dialog's structure under docs/ui:
#   docs/ui/demo-dialog.png   the dialog as the X11 presenter shows it
#   docs/ui/demo-dialog.txt   one line per control: class, id, text, rectangle, state
# Text is measured with the tests' fixed metrics, so the layout is the same on every machine;
# the platform_ui tests check a fresh run against the structure kept here.
# Usage: tools/regenerate-ui-demo.sh
set -euo pipefail

source "$(dirname "$0")/demo-under-xvfb.sh"
build_demo ui_dialog_demo
start_xvfb 1024x768

mkdir -p "$root/docs/ui"
DISPLAY=$display "$demo" --fake-metrics --png "$root/docs/ui/demo-dialog.png" \
  --structure "$root/docs/ui/demo-dialog.txt"
echo "docs/ui/demo-dialog.png and docs/ui/demo-dialog.txt written"
