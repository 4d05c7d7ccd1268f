# Prints what a spreadsheet shows of a workbook (read with xlrd): per sheet row the texts of its
# cells that show something, left to right, joined by " | "; numbers as their number format shows
# them. Then a line "noise <sheet> <row> <column> <value>" for every number that holds more
# decimals than its format shows (a binary float where the report shows a decimal).
#
# The number formats read are those a report's figures are written with: sections split by ";"
# (zero and more; negative, shown without a sign of its own; zero), literal text in double quotes
# or after a backslash, the digit placeholders "0" and "#", "," for thousands, "." and "%".
import sys
from decimal import Decimal, ROUND_HALF_UP

import xlrd


def sections(code):
    parts, current, quoted, escaped = [], '', False, False
    for c in code:
        if escaped:
            current += c
            escaped = False
        elif c == '\\':
            current += c
            escaped = True
        elif c == '"':
            current += c
            quoted = not quoted
        elif c == ';' and not quoted:
            parts.append(current)
            current = ''
        else:
            current += c
    parts.append(current)
    return parts


def tokens(section):
    """Literal texts and placeholder characters, in order: ('lit', text) or ('ph', char)."""
    out, i = [], 0
    while i < len(section):
        c = section[i]
        if c == '"':
            end = section.index('"', i + 1)
            out.append(('lit', section[i + 1:end]))
            i = end + 1
        elif c == '\\':
            out.append(('lit', section[i + 1]))
            i += 2
        elif c in '0#,.%':
            out.append(('ph', c))
            i += 1
        else:
            out.append(('lit', c))
            i += 1
    return out


def render_number(value, section):
    toks = tokens(section)
    placeholders = ''.join(t for kind, t in toks if kind == 'ph' and t != '%')
    percent = any(kind == 'ph' and t == '%' for kind, t in toks)
    integer, _, decimals = placeholders.partition('.')
    thousands = ',' in integer
    min_integer = integer.count('0')
    places = decimals.count('0') + decimals.count('#')
    number = Decimal(repr(abs(value))) * (100 if percent else 1)
    rounded = number.quantize(Decimal(1).scaleb(-places), rounding=ROUND_HALF_UP)
    whole, _, fraction = format(rounded, 'f').partition('.')
    whole = whole.lstrip('0').rjust(min_integer, '0')
    if thousands and whole and int(whole):
        whole = '{:,}'.format(int(whole))
    optional = decimals.count('#')
    while optional and fraction.endswith('0'):
        fraction, optional = fraction[:-1], optional - 1
    text = whole + ('.' + fraction if decimals else '')
    out, placed = '', False
    for kind, t in toks:
        if kind == 'lit':
            out += t
        elif t == '%':
            out += '%'
        elif not placed:
            out += text
            placed = True
    return out


def shown(value, code):
    if code == 'General':
        return repr(value)[:-2] if repr(value).endswith('.0') else repr(value)
    parts = sections(code)
    if value < 0 and len(parts) > 1:
        return render_number(-value, parts[1])
    if value == 0 and len(parts) > 2:
        return render_number(value, parts[2])
    text = render_number(value, parts[0])
    return '-' + text if value < 0 else text


def decimals_shown(code):
    section = sections(code)[0]
    placeholders = ''.join(t for kind, t in tokens(section) if kind == 'ph')
    places = len(placeholders.partition('.')[2].replace('%', ''))
    return places + (2 if '%' in placeholders else 0)


path = sys.argv[1]
book = xlrd.open_workbook(path, formatting_info=True)
lines, noise = [], []
for sheet in book.sheets():
    for row in range(sheet.nrows):
        texts = []
        for column in range(sheet.ncols):
            cell = sheet.cell(row, column)
            if cell.ctype == xlrd.XL_CELL_TEXT:
                texts.append(cell.value)
            elif cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
                code = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                if cell.ctype == xlrd.XL_CELL_DATE:
                    texts.append('date ' + xlrd.xldate.xldate_as_datetime(
                        cell.value, book.datemode).isoformat(' '))
                    continue
                texts.append(shown(cell.value, code))
                places = decimals_shown(code) if code != 'General' else 15
                if Decimal(repr(cell.value)) != Decimal(repr(cell.value)).quantize(
                        Decimal(1).scaleb(-places), rounding=ROUND_HALF_UP):
                    noise.append('noise %s %d %d %r' % (sheet.name, row, column, cell.value))
        if texts:
            lines.append(' | '.join(texts))
sys.stdout.buffer.write(('\n'.join(lines + noise) + '\n').encode('utf-8'))
