# Compares what two CSV files show, row by row: the texts of a row, left to right, without its
# empty fields (a workbook and a CSV export cut the page into columns apart), and without the rows
# that show nothing. Prints the first row that differs and exits with 1, or prints how many rows
# match. With --first, only as many rows as the second file holds are compared (a workbook's sheet
# holds 65,536 rows at most).
# Usage: same_shown_rows.py [--first] <ours.csv, GB18030> <theirs.csv, UTF-8> <label>
import csv
import sys


def rows(path, encoding):
    with open(path, newline='', encoding=encoding) as f:
        for row in csv.reader(f):
            shown = [field for field in row if field != '']
            if shown:
                yield shown


arguments = sys.argv[1:]
first = arguments[0] == '--first'
if first:
    arguments = arguments[1:]
ours_path, theirs_path, label = arguments
mine = list(rows(ours_path, 'gb18030'))
theirs = list(rows(theirs_path, 'utf-8'))
if first:
    mine = mine[:len(theirs)]
for i in range(max(len(mine), len(theirs))):
    a = mine[i] if i < len(mine) else None
    b = theirs[i] if i < len(theirs) else None
    if a != b:
        print('  %-20s row %d of %d differs: ours %r, LibreOffice shows %r' % (
            label, i + 1, len(mine), a, b))
        sys.exit(1)
print('  %-20s %6d rows: LibreOffice shows what our CSV export holds' % (label, len(mine)))
