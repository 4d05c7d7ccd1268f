#!/usr/bin/env bash
# Exports every estimate form of the sample estimate to XLS and to CSV (form_exports), has
# LibreOffice (headless, installed from Debian when missing) read each workbook and write what its
# cells show as CSV, and checks that every row shows the texts our CSV export of the same form
# holds: figures in the report's formats, the decimals the report shows, empty figures empty.
# The two files cut the page into columns apart (a workbook's columns are at least two characters
# wide), so a row is compared by the texts it shows, left to right, not by its empty fields.
# Usage: bench/output/xls_back_through_libreoffice.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

if ! command -v soffice >/dev/null; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends libreoffice-calc-nogui
fi

build=$root/build/release
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
cmake --build "$build" --target form_exports >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ours" "$work/back"
"$build/bench/form_exports" "$work/ours" xls csv
profile="-env:UserInstallation=file://$work/profile"
# 76 is LibreOffice's number of UTF-8: what it writes.
soffice --headless "$profile" --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1" \
  --outdir "$work/back" "$work"/ours/*.xls >/dev/null 2>&1

failed=0
for workbook in "$work"/ours/*.xls; do
  name=$(basename "$workbook" .xls)
  if [ ! -s "$work/back/$name.csv" ]; then
    printf '  %-20s LibreOffice did not read the workbook\n' "$name"
    failed=1
    continue
  fi
  /usr/bin/python3 "$root/bench/output/same_shown_rows.py" "$work/ours/$name.csv" \
    "$work/back/$name.csv" "$name" || failed=1
done
exit $failed
