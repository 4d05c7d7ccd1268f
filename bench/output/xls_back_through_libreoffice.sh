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

/usr/bin/python3 - "$work/ours" "$work/back" <<'PY'
import csv, glob, os, sys

def rows(path, encoding):
    with open(path, newline='', encoding=encoding) as f:
        for row in csv.reader(f):
            shown = [field for field in row if field != '']
            if shown:
                yield shown

ours, back = sys.argv[1], sys.argv[2]
failed = 0
for workbook in sorted(glob.glob(os.path.join(ours, '*.xls'))):
    name = os.path.splitext(os.path.basename(workbook))[0]
    mine = list(rows(os.path.join(ours, name + '.csv'), 'gb18030'))
    path = os.path.join(back, name + '.csv')
    if not os.path.exists(path):
        print('  %-20s LibreOffice did not read the workbook' % name)
        failed += 1
        continue
    theirs = list(rows(path, 'utf-8'))
    differ = [i for i in range(max(len(mine), len(theirs)))
              if i >= len(mine) or i >= len(theirs) or mine[i] != theirs[i]]
    if differ:
        i = differ[0]
        print('  %-20s %d of %d rows differ; row %d: ours %r, LibreOffice shows %r' % (
            name, len(differ), len(mine), i + 1, mine[i] if i < len(mine) else None,
            theirs[i] if i < len(theirs) else None))
        failed += 1
    else:
        print('  %-20s %4d rows: LibreOffice shows what our CSV export holds' % (name, len(mine)))
sys.exit(1 if failed else 0)
PY
