#!/usr/bin/env bash
# Renders the report engine's viewers over an estimate form of a few pages under an Xvfb of its
# own, as the X11 presenter shows them, and writes the pictures under docs/ui:
#   docs/ui/print-preview-pages.png   the print viewer showing a grid of 3 by 2 pages
#   docs/ui/print-preview.png         the print viewer showing one page at the width of the view
#   docs/ui/display-viewer.png        the display viewer: the form's grid on screen
# Usage: tools/regenerate-viewer-screenshots.sh
set -euo pipefail

source "$(dirname "$0")/demo-under-xvfb.sh"
build_demo fvegn_viewer_demo
start_xvfb 1280x1024

mkdir -p "$root/docs/ui"
DISPLAY=$display "$demo" --png "$root/docs/ui"
echo "docs/ui/print-preview-pages.png, print-preview.png and display-viewer.png written"
