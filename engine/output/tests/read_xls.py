# Prints what independent readers see in a workbook: the compound file's streams (olefile), and
# per sheet its name, size, column widths, merged ranges and every cell that is not empty with
# its type, value, cell format number and number format (xlrd).
import sys

import olefile
import xlrd

path = sys.argv[1]
out = []
ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
out.append('streams %s' % ' '.join('/'.join(entry) for entry in ole.listdir()))
ole.close()

book = xlrd.open_workbook(path, formatting_info=True)
kinds = {xlrd.XL_CELL_TEXT: 'text', xlrd.XL_CELL_NUMBER: 'number', xlrd.XL_CELL_DATE: 'date',
         xlrd.XL_CELL_BLANK: 'blank', xlrd.XL_CELL_BOOLEAN: 'bool', xlrd.XL_CELL_ERROR: 'error'}
for sheet in book.sheets():
    out.append('sheet %s rows=%d cols=%d' % (sheet.name, sheet.nrows, sheet.ncols))
    for column in sorted(sheet.colinfo_map):
        out.append('width %d %d' % (column, sheet.colinfo_map[column].width))
    for rlo, rhi, clo, chi in sorted(sheet.merged_cells):
        out.append('merge rows %d-%d columns %d-%d' % (rlo, rhi - 1, clo, chi - 1))
    for row in range(sheet.nrows):
        for column in range(sheet.ncols):
            cell = sheet.cell(row, column)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            xf = book.xf_list[cell.xf_index]
            value = cell.value
            if cell.ctype == xlrd.XL_CELL_DATE:
                value = xlrd.xldate.xldate_as_datetime(value, book.datemode).isoformat(' ')
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                value = repr(value)
            line = 'cell %d %d %s %s' % (row, column, kinds[cell.ctype], value)
            if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
                line += ' format=%s' % book.format_map[xf.format_key].format_str
            font = book.font_list[xf.font_index]
            if font.bold:
                line += ' bold'
            out.append(line)
sys.stdout.buffer.write(('\n'.join(out) + '\n').encode('utf-8'))
