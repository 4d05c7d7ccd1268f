#!/usr/bin/env python3
"""Prints what a test needs to know of an xlsx workbook's first sheet, one fact a line, fields
separated by tabs (tabs, line breaks and backslashes in texts escaped):

  cell <ref> <type> <value> <face> <size> <bold> <italic> <underline> <halign> <valign> <border>
  merge <range>
  width <column letter> <width>
  page <orientation> <paper size> <print title rows> <centred horizontally> <centred vertically>
  written <ref> <framed>
  formats <count of the cell formats the file holds>

"written" lines come from the sheet's own XML, one for every cell element the file holds, with
whether its own style frames it: openpyxl shows every cell of a merge with its first cell's frame.
"""
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"


def esc(value):
    text = "" if value is None else str(value)
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def flag(value):
    return "1" if value else "0"


def written_cells(path):
    with zipfile.ZipFile(path) as archive:
        styles = ET.fromstring(archive.read("xl/styles.xml"))
        sheet = ET.fromstring(archive.read("xl/worksheets/sheet1.xml"))
    framed_borders = [
        all(border.find(MAIN + side) is not None and
            border.find(MAIN + side).get("style") == "thin"
            for side in ("left", "right", "top", "bottom"))
        for border in styles.find(MAIN + "borders")]
    framed_styles = [framed_borders[int(xf.get("borderId", "0"))]
                     for xf in styles.find(MAIN + "cellXfs")]
    return ["written\t%s\t%s" % (c.get("r"), flag(framed_styles[int(c.get("s", "0"))]))
            for c in sheet.iter(MAIN + "c")]


def cell_formats(path):
    with zipfile.ZipFile(path) as archive:
        styles = ET.fromstring(archive.read("xl/styles.xml"))
    return "formats\t%d" % len(list(styles.find(MAIN + "cellXfs")))


def main(path):
    sheet = openpyxl.load_workbook(path).worksheets[0]
    out = []
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None and not cell.has_style:
                continue
            font, align, border = cell.font, cell.alignment, cell.border
            framed = all(getattr(border, side).style == "thin"
                         for side in ("left", "right", "top", "bottom"))
            out.append("\t".join([
                "cell", cell.coordinate, cell.data_type, esc(cell.value), esc(font.name),
                esc(font.sz), flag(font.b), flag(font.i), flag(font.u), esc(align.horizontal),
                esc(align.vertical), flag(framed)]))
    for merged in sheet.merged_cells.ranges:
        out.append("merge\t" + merged.coord)
    for letter, dimension in sheet.column_dimensions.items():
        if dimension.width:
            out.append("width\t%s\t%.2f" % (letter, dimension.width))
    setup, options = sheet.page_setup, sheet.print_options
    out.append("\t".join(["page", esc(setup.orientation), esc(setup.paperSize),
                          esc(sheet.print_title_rows), flag(options.horizontalCentered),
                          flag(options.verticalCentered)]))
    out.extend(written_cells(path))
    out.append(cell_formats(path))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
