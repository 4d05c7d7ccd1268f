#!/usr/bin/env bash
# Side by side with LibreOffice: exports an estimate form of 100,000 records (a title and a grid of
# seven columns, records fed through the FetchRecord event) to XLS and to CSV through the report's
# ExportDirect, data run and page generation included, and has LibreOffice (headless, installed
# from Debian when missing) convert the same table as CSV to XLS, in one run; prints the times, the
# peak memory and the ratios. Then LibreOffice turns our workbook back into CSV, and the script
# checks that it holds what our own CSV export of the same report holds (texts equal, numbers
# equal to the two decimals the report shows, dates as the report shows them).
# Usage: bench/output/libreoffice_side_by_side.sh [records]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
records=${1:-100000}

missing=()
command -v soffice >/dev/null || missing+=(libreoffice-calc-nogui)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=$root/build/release
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOMB_TESTS=OFF >/dev/null
cmake --build "$build" --target export_table >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
profile="-env:UserInstallation=file://$work/profile"

# measure <name> <command...>: wall seconds and peak resident memory (MB) of the command and the
# processes it waits for; the best of three runs, since other work on the machine slows some.
measure() {
  local name=$1 best="" kb=0
  shift
  for _ in 1 2 3; do
    /usr/bin/time -f "%e %M" -o "$work/$name.time" "$@" >"$work/$name.log" 2>&1
    read -r wall peak <"$work/$name.time"
    if [ -z "$best" ] || awk -v a="$wall" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$wall
    fi
    [ "$peak" -gt "$kb" ] && kb=$peak
  done
  printf -v "${name}_wall" '%s' "$best"
  printf -v "${name}_mb" '%s' "$(awk -v kb="$kb" 'BEGIN { printf "%.1f", kb / 1024 }')"
}

# LibreOffice's first start sets up its profile; that is not part of a conversion.
soffice --headless "$profile" --terminate_after_init >/dev/null 2>&1 || true

measure ours_xls "$build/bench/export_table" xls "$records" "$work/table.xls"
measure ours_csv "$build/bench/export_table" csv "$records" "$work/table.csv"
# 85 is LibreOffice's number of GB18030, the encoding of our CSV.
mkdir -p "$work/lo"
measure lo_xls soffice --headless "$profile" --convert-to xls --infilter="CSV:44,34,85,1" \
  --outdir "$work/lo" "$work/table.csv"
[ -s "$work/lo/table.xls" ] || { cat "$work/lo_xls.log"; echo "LibreOffice wrote no workbook"; exit 1; }

echo "Estimate form of $records records through ExportDirect (a title, column titles, seven columns)"
printf '  our XLS export:                 %6s s  %7s MB peak\n' "$ours_xls_wall" "$ours_xls_mb"
printf '  our CSV export:                 %6s s  %7s MB peak\n' "$ours_csv_wall" "$ours_csv_mb"
printf '  LibreOffice CSV to XLS:         %6s s  %7s MB peak\n' "$lo_xls_wall" "$lo_xls_mb"
awk -v ours="$ours_xls_wall" -v lo="$lo_xls_wall" -v om="$ours_xls_mb" -v lm="$lo_xls_mb" 'BEGIN {
  if (ours < 0.01) ours = 0.01
  printf "  LibreOffice time / our XLS time:   %.1f (target at least 5)\n", lo / ours
  printf "  our XLS peak / LibreOffice peak:   %.2f (target under 0.5)\n", om / lm
}'
if [ "$records" -gt 65533 ]; then
  echo "  (an XLS sheet holds 65,536 rows: LibreOffice keeps the first 65,536 rows of the CSV;"
  echo "   our export goes on in a second sheet and writes every record)"
fi

# LibreOffice reads our workbook (its first sheet) back into CSV.
mkdir -p "$work/back"
soffice --headless "$profile" --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1" \
  --outdir "$work/back" "$work/table.xls" >/dev/null 2>&1
/usr/bin/python3 - "$work/table.csv" "$work/back/table.csv" <<'PY'
import csv, sys

# Rows with their trailing empty fields dropped; empty rows carry nothing to compare (a
# spreadsheet's CSV may leave out those before its first cell).
def rows(path, encoding):
    with open(path, newline='', encoding=encoding) as f:
        for row in csv.reader(f):
            while row and row[-1] == '':
                row.pop()
            if row:
                yield row

def number(text):
    try:
        return float(text.replace(',', ''))
    except ValueError:
        return None

ours = rows(sys.argv[1], 'gb18030')
theirs = list(rows(sys.argv[2], 'utf-8'))
checked = 0
for index, back in enumerate(theirs):
    mine = next(ours)
    same = len(mine) == len(back)
    for a, b in zip(mine, back):
        x, y = number(a), number(b)
        if x is not None and y is not None:
            same = same and abs(x - y) <= 0.005 + 1e-9 * abs(x)
        else:
            same = same and a == b
    if not same:
        sys.exit('row %d differs: ours %r, LibreOffice read %r' % (index + 1, mine, back))
    checked += 1
print('  LibreOffice reads our workbook as our CSV: %d rows of the first sheet match' % checked)
PY
