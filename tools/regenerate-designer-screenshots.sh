#!/usr/bin/env bash
# Renders the report designer over a shipped estimate form under an Xvfb of its own, as the X11
# presenter shows it, and writes the pictures under docs/ui:
#   docs/ui/designer-control.png   the designer control with the form, Explorer and Inspector
#   docs/ui/designer-band.png      a band window with a box of every kind, two of them selected
#   docs/ui/designer-props.png     the control's property page
#   docs/ui/designer-page-setup.png          the page setup dialog
#   docs/ui/designer-simulated-display.png   the design displayed with sample records
#   docs/ui/column-title-layout.png          the column title layout dialog over the form's grid
#   docs/ui/db-query.png                     the database query dialog
# Usage: tools/regenerate-designer-screenshots.sh
set -euo pipefail

source "$(dirname "$0")/demo-under-xvfb.sh"
build_demo fvdes_designer_demo
start_xvfb 1280x1024

mkdir -p "$root/docs/ui"
# A dialog that never shows would keep the demo waiting: it fails instead.
DISPLAY=$display timeout 300 "$demo" --png "$root/docs/ui"
echo "docs/ui/designer-control.png, designer-band.png, designer-props.png," \
  "designer-page-setup.png, designer-simulated-display.png, column-title-layout.png" \
  "and db-query.png written"
