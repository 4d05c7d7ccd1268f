#!/usr/bin/env bash
# Pictures the outline and a project item of the sample estimate being edited and writes them
# under docs/ui:
#   docs/ui/summary-view.png           the sub-project summary of the budget list node
#   docs/ui/summary-context-menu.png   its grid's context menu with the record toolbar's pictures
#   docs/ui/sub-project-view.png       the sub-project view's tab "子项目" with its items
#   docs/ui/sub-project-page.png       its tab "项目"
#   docs/ui/item-view-item.png         the item view's tab "项目"
#   docs/ui/item-view-sub-items.png    its tab "子项目", on an item with sub-items
#   docs/ui/item-view-quota-rows.png   its tab "定额" with the quota rows
#   docs/ui/quota-editor.png           the quota editor docked beside the quota rows
# The application runs without a screen and renders its main window (item_editing_shots).
# Usage: tools/regenerate-item-editing-screenshots.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
cmake --build "$build" --target item_editing_shots lomb_data

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$root/docs/ui"
LOMB_SHOTS_DIR="$root/docs/ui" LOMB_PRESENTER=null LOMB_SPLASH_MS=0 \
  XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  "$build/bin/item_editing_shots" "$build/bin/Samples/sample.tnd"
