#include "app/printing/Report.h"

#include "app/common/DesktopOpen.h"

#include "platform/base/Paths.h"
#include "platform/base/Utf8.h"
#include "platform/mfc/WinApp.h"
#include "platform/office/Workbook.h"

#include <algorithm>
#include <unistd.h>
#include <vector>

namespace {

office::CellFormat WorkbookFormat(const PrintObject& style, office::HorizontalAlign align) {
    office::CellFormat format;
    format.face = style.m_strFaceName;
    format.size = style.m_nSize;
    format.bold = style.m_bBold != 0;
    format.italic = style.m_bItalic != 0;
    format.underline = style.m_bUnderline != 0;
    format.align = align;
    format.verticalCenter = true;
    return format;
}

office::HorizontalAlign WorkbookAlign(int alignment) {
    return alignment == 1   ? office::HorizontalAlign::center
           : alignment == 2 ? office::HorizontalAlign::right
                            : office::HorizontalAlign::left;
}

// A text over a range: merged when the range has more than one cell.
void PutWorkbookText(office::Workbook& book, int firstRow, int firstColumn, int lastRow,
                     int lastColumn, const CString& text, const office::CellFormat& format) {
    if (firstRow == lastRow && firstColumn == lastColumn)
        book.SetText(firstRow, firstColumn, text, format);
    else
        book.MergeText(firstRow, firstColumn, lastRow, lastColumn, text, format);
}

// The header from row `firstRow` on, placed from the column tree: a column's first sheet column
// after the leaves before it, its row one per level. A group's caption, shown as typed, spans its
// leaves in its row; a leaf's caption, macros expanded, reaches the header's last row.
void PutHeaderCells(Report& report, office::Workbook& book, const ColumnTree& tree, int firstRow) {
    for (int index : tree.shown) {
        const size_t i = size_t(index);
        const TableHeader& column = *report.m_columns[i];
        const office::CellFormat format =
            WorkbookFormat(column.m_header, WorkbookAlign(column.m_nHeaderAlign));
        const int row = firstRow + tree.level[i] - 1;
        const int first = tree.leavesBefore[i];
        if (column.m_bGroup) {
            const int leaves = tree.leafCount[i];
            if (leaves > 0)
                PutWorkbookText(book, row, first, row, first + leaves - 1,
                                column.m_header.m_strText, format);
            continue;
        }
        CString caption = column.m_header.m_strText;
        report.ExpandMacros(caption, nullptr);
        const int lastRow = firstRow + tree.maxLevel - 1;
        PutWorkbookText(book, row, first, std::max(lastRow, row), first, caption, format);
    }
}

// The caption of the leaf column at a sheet column, macros expanded and cut short enough for a
// message.
CString LeafCaption(Report& report, int sheetColumn) {
    const ColumnTree tree = report.IndexColumns();
    if (sheetColumn < 0 || size_t(sheetColumn) >= tree.leaves.size())
        return CString();
    CString caption =
        report.m_columns[size_t(tree.leaves[size_t(sheetColumn)])]->m_header.m_strText;
    report.ExpandMacros(caption, nullptr);
    constexpr int kShownCharacters = 20;
    int characters = 0;
    for (size_t pos = 0; pos < caption.str().size(); ++characters) {
        if (characters == kShownCharacters)
            return CString(caption.str().substr(0, pos)) + "…";
        pos += DecodeUtf8Char(caption.view(), pos).length;
    }
    return caption;
}

// What the user is told of texts the workbook cut to a cell's limit: the file, and the first such
// cell by the sheet's row number and its column's caption.
CString CutTextsMessage(Report& report, const std::vector<office::CutText>& cut,
                        const CString& path) {
    const office::CutText& first = cut.front();
    CString message;
    message.Format("Excel 文件已写入 %s，但工作表第 %d 行“%s”列的文本有 %zu 个字符，超过了单元格"
                   "能容纳的 %d 个，只写入了前 %d 个。",
                   path.c_str(), first.row + 1, LeafCaption(report, first.column).c_str(),
                   first.characters, office::kMaxCellCharacters, office::kMaxCellCharacters);
    if (cut.size() > 1) {
        CString others;
        others.Format("另有 %zu 个单元格的文本也这样截短了。", cut.size() - 1);
        message += others;
    }
    return message;
}

} // namespace

void Report::FillWorkbook(office::Workbook& book) {
    const ColumnTree tree = IndexColumns();
    const int leaves = int(tree.leaves.size());
    const int depth = tree.maxLevel;
    const int lastColumn = std::max(leaves, 1) - 1;
    const auto centred = office::HorizontalAlign::center;

    CString title = m_title.m_parts[1].m_strText;
    ExpandMacros(title, nullptr);
    PutWorkbookText(book, 0, 0, 0, lastColumn, title, WorkbookFormat(m_title.m_parts[1], centred));
    CString left = m_brow.m_parts[0].m_strText;
    ExpandMacros(left, nullptr);
    book.SetText(1, 0, left, WorkbookFormat(m_brow.m_parts[0], centred));
    CString right = m_brow.m_parts[2].m_strText;
    ExpandMacros(right, nullptr);
    if (!right.IsEmpty() || lastColumn > 0)
        book.SetText(1, lastColumn, right, WorkbookFormat(m_brow.m_parts[2], centred));

    PutHeaderCells(*this, book, tree, 2);

    RebuildLeaves();
    const int firstBodyRow = depth + 2;
    for (size_t leaf = 0; leaf < m_leaves.size(); ++leaf) {
        const TableHeader& column = *m_leaves[leaf];
        const office::CellFormat format =
            WorkbookFormat(column.m_body, WorkbookAlign(column.m_nBodyAlign));
        for (size_t row = 0; row < m_bodyRows.size(); ++row)
            book.SetText(firstBodyRow + int(row), int(leaf), GetCellText(int(row), int(leaf)),
                         format);
    }
    if (leaves > 0)
        book.AddBorders(2, 0, int(m_bodyRows.size()) + depth + 1, lastColumn);
    office::PageSetup page;
    page.landscape = true;
    page.a4 = true;
    page.repeatFirstRow = 0;
    page.repeatLastRow = depth + 1;
    page.centerHorizontally = true;
    page.centerVertically = true;
    book.SetPageSetup(page);
}

int Report::ExportToExcel() {
    // A leaf column is a sheet column: past the sheet's last one the workbook would lose columns,
    // the title and the borders.
    if (const int leaves = GetTotalCols(); leaves > office::kMaxColumns) {
        CString refused;
        refused.Format("报表有 %d 个末级列，超过了工作表的 %d 列，不能导出到 Excel。", leaves,
                       office::kMaxColumns);
        AfxMessageBox(refused, MB_OK | MB_ICONERROR);
        return 0;
    }
    office::Workbook book;
    FillWorkbook(book);
    // Refused before anything is written: the styles of its title, brow, header and body cells
    // make a format each, and a workbook holds no more than its limit.
    if (const int formats = book.CellFormatCount(); formats > office::kMaxCellFormats) {
        CString refused;
        refused.Format("报表的各部分需要 %d 种不同的单元格格式（字体、字号、对齐和边框），超过了 "
                       "Excel 工作簿最多能有的 %d 种，不能导出到 Excel。",
                       formats, office::kMaxCellFormats);
        AfxMessageBox(refused, MB_OK | MB_ICONERROR);
        return 0;
    }
    CString stem = m_strFileName.IsEmpty() ? CString("报表") : m_strFileName;
    if (const CString extension = GetExtensionPart(stem); !extension.IsEmpty())
        stem = stem.Left(stem.GetLength() - extension.GetLength());
    CString error;
    const CString path = office::CreatePrivateExportFile(stem, ".xlsx", &error);
    if (path.IsEmpty() || !book.Save(path, &error)) {
        if (!path.IsEmpty())
            ::unlink(path.c_str());
        AfxMessageBox("Excel 文件没有写成：" + error, MB_OK | MB_ICONERROR);
        return 0;
    }
    // A text longer than a cell holds was cut to the limit: the user is told where.
    if (!book.CutTexts().empty())
        AfxMessageBox(CutTextsMessage(*this, book.CutTexts(), path), MB_OK | MB_ICONWARNING);
    // The workbook is written whichever way the opener goes: when no program opens it, the
    // message names the file.
    OpenWithDesktop(path, [path] {
        AfxMessageBox("Excel 文件已写入 " + path + "，但没有可以打开它的程序。",
                      MB_OK | MB_ICONINFORMATION);
    });
    return 1;
}
