#!/usr/bin/env bash
# Renders the first page of every estimate form of the sample estimate into docs/forms/<form>.png,
# so that a reader sees what the printed forms look like. The forms are printed to PDF with
# lombprint from the release program folder, as the print dialog prints them (the first object
# each form offers), and the first page of each is rendered with poppler's pdftoppm.
# Usage: tools/render-forms.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
cmake --build "$build" --target lombprint fvegn30 lomb_data

printed=$(mktemp -d)
trap 'rm -rf "$printed"' EXIT
LOMB_HOME="$PWD/$build/bin" "$build/tools/lombprint" "$build/bin/Samples/sample.tnd" "$printed" \
  >/dev/null

mkdir -p docs/forms
rm -f docs/forms/*.png
for pdf in "$printed"/*.pdf; do
  form=$(basename "$pdf" .pdf)
  # Further objects of a form print to "<form>-2.pdf" and on.
  [[ "$form" =~ -[0-9]+$ ]] && continue
  pdftoppm -r 96 -f 1 -l 1 -gray -singlefile -png "$pdf" "docs/forms/$form"
done
ls docs/forms
