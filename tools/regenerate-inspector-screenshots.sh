#!/usr/bin/env bash
# Renders the designer's Inspector and its dialogs over a shipped estimate form under an Xvfb of
# its own, as the X11 presenter shows them, and writes the pictures under docs/ui:
#   docs/ui/inspector-zh.png        the Inspector by category, Chinese interface
#   docs/ui/inspector-en.png        the same with the English names
#   docs/ui/number-format.png       the number format dialog
#   docs/ui/collection-dialog.png   the collection dialog over the form's grid columns
# Usage: tools/regenerate-inspector-screenshots.sh
set -euo pipefail

source "$(dirname "$0")/demo-under-xvfb.sh"
build_demo fvdes_inspector_shots
start_xvfb 1280x1024

mkdir -p "$root/docs/ui"
DISPLAY=$display "$demo" "$root/docs/ui"
echo "docs/ui/inspector-zh.png, inspector-en.png, number-format.png and collection-dialog.png written"
