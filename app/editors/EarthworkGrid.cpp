/*
 * Shows a list of earthwork items as grid rows and carries finished edits, pastes and added or
 * removed rows back to that list. Cell text comes from EarthworkCellText and typed text goes
 * through StoreEarthworkCell, so what is left here is layout, bounds checks and redrawing. The
 * grid has to keep one row more than the list has items, because row 0 holds the captions.
 * FillEarthworkGrid comes first: it sets up the columns, the fixed cells and the pick lists. The
 * list holds plain pointers, so RemoveEarthworkRows deletes each item itself before dropping its
 * entry.
 */
#include "app/editors/EarthworkGrid.h"

#include "app/editors/EarthworkRules.h"
#include "app/grid/GridCtrl.h"
#include "app/model/EarthworkTables.h"
#include "app/model/SideFiles.h"
#include "app/model/SystemData.h"
#include "app/model/Towers.h"

#include "platform/base/File.h"
#include "platform/gdi/DrawText.h"
#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Painting.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr gdi::ScaledPixels kEarthworkRowHeight{20};

struct EarthworkCaption {
    const char* caption;
    int padding;
    bool left;
};

// Indexed by grid column, so the order must follow EarthworkColumn: entry 2, "土质", is kEarthSoil.
// The padding is added to the caption's text width to give the starting column width, and `left`
// aligns the cells under the caption. EarthworkRules.cpp keeps its own list in the same order for
// messages, so a new column has to go into both.
constexpr EarthworkCaption kEarthworkCaptions[kEarthworkColumnCount] = {
    {"编号", 7, false},     {"名称 ", 80, true},    {"土质", 50, true},     {"方量类型", 50, false},
    {"计算类型", 50, true}, {"长", 30, false},      {"宽", 30, false},      {"高", 30, false},
    {"每坑方量", 20, false}, {"马道方量", 20, false}, {"每基坑数", 10, false}, {"每基方量", 10, false},
    {"基数", 10, false},    {"总方量", 10, false},
    {"尖峰及施工基面开挖的土石方量", 10, false},
};

void SetEarthworkCell(CGridCtrl& grid, int row, int col, const CString& text) {
    GRIDCELLITEM cell;
    cell.row = row;
    cell.col = col;
    cell.mask = GVIF_TEXT | GVIF_FORMAT;
    cell.text = text;
    // DT_NOPREFIX keeps an ampersand in a name from turning into an underline, and DT_END_ELLIPSIS
    // marks text cut off by a narrow column.
    cell.format = (row == 0 ? DT_CENTER : kEarthworkCaptions[col].left ? DT_LEFT : DT_RIGHT) |
                  DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    grid.SetItem(&cell);
}

CString EarthworkRowNumber(int row) {
    CString text;
    text.Format("%d", row);
    return text;
}

void WriteEarthworkCell(CGridCtrl& grid, int row, int col, const tsf& item) {
    SetEarthworkCell(grid, row, col, EarthworkCellText(item, col));
    grid.RedrawCell(row, col);
}

void RenumberEarthworkRows(CGridCtrl& grid, int from) {
    // Starting no lower than 1 keeps a number from overwriting the caption in row 0.
    for (int row = std::max(from, 1); row < grid.GetRowCount(); ++row)
        SetEarthworkCell(grid, row, 0, EarthworkRowNumber(row));
}

} // namespace

void FillEarthworkGrid(CGridCtrl& grid, const EarthworkItems& items) {
    grid.SetEditable(TRUE);
    grid.EnableDragAndDrop(FALSE);
    grid.SetHeaderSort(FALSE);
    grid.SetColumnCount(kEarthworkColumnCount);
    grid.SetRowCount(int(items.GetSize()) + 1);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    grid.SetColumnEditType(kEarthSoil, GVET_DROPDOWNLIST, &GetSysSection(SysFile::lombdata, "土质").keys);
    grid.SetColumnEditType(kEarthVolumeKind, GVET_DROPDOWNLIST,
                           &GetSysSection(SysFile::lombdata, "方量类型").keys);
    grid.SetColumnEditType(kEarthCalcKind, GVET_DROPDOWNLIST,
                           &GetSysSection(SysFile::lombdata, "方量计算公式").keys);
    for (int col = 0; col < kEarthworkColumnCount; ++col) {
        SetEarthworkCell(grid, 0, col, kEarthworkCaptions[col].caption);
        grid.SetColumnWidth(col, int(grid.GetTextExtent(kEarthworkCaptions[col].caption).cx) +
                                     kEarthworkCaptions[col].padding);
    }
    grid.SetRowHeight(0, kEarthworkRowHeight);
    // Soil and volume kind grow to their widest text, the formula to its widest plus 10.
    int widest[3] = {grid.GetColumnWidth(kEarthSoil), grid.GetColumnWidth(kEarthVolumeKind),
                     grid.GetColumnWidth(kEarthCalcKind)};
    for (int row = 1; row <= items.GetSize(); ++row) {
        const tsf& item = *items[row - 1];
        SetEarthworkCell(grid, row, 0, EarthworkRowNumber(row));
        for (int col = 1; col < kEarthworkColumnCount; ++col)
            SetEarthworkCell(grid, row, col, EarthworkCellText(item, col));
        // Columns 2, 3 and 4 are adjacent, which is what lets kEarthSoil + i reach the three
        // pick-list columns. Giving them other numbers in the enum would break this loop and the
        // one that sets the widths.
        for (int i = 0; i < 3; ++i) {
            const int col = kEarthSoil + i;
            const int extent = int(grid.GetTextExtent(EarthworkCellText(item, col)).cx) + (i == 2 ? 10 : 0);
            widest[i] = std::max(widest[i], extent);
        }
        grid.SetRowHeight(row, kEarthworkRowHeight);
    }
    // Set once after the last row, when the widest text is known; `widest` began with the caption
    // widths, so an empty list keeps those.
    for (int i = 0; i < 3; ++i)
        grid.SetColumnWidth(kEarthSoil + i, widest[i]);
    if (grid.GetSafeHwnd())
        ::InvalidateRect(grid.GetSafeHwnd(), nullptr, FALSE);
}

void RefreshEarthworkRow(CGridCtrl& grid, int row, tsf& item) {
    if (row < 1 || row >= grid.GetRowCount())
        return;
    for (int col : {kEarthCalcKind, kEarthLength, kEarthWidth, kEarthHeight, kEarthRampVolume,
                    kEarthBaseCount, kEarthPitsPerBase, kEarthSoil})
        WriteEarthworkCell(grid, row, col, item);
    RecalcEarthworkItem(grid, row, item);
}

// The item is recomputed before the row is checked, so it gets its volumes even when the grid has
// no such row. RefreshEarthworkRow differs: for a row outside the grid it returns without
// recomputing.
void RecalcEarthworkItem(CGridCtrl& grid, int row, tsf& item) {
    RecalcEarthworkVolumes(item);
    if (row < 1 || row >= grid.GetRowCount())
        return;
    for (int col : {kEarthPitVolume, kEarthBaseVolume, kEarthTotalVolume})
        WriteEarthworkCell(grid, row, col, item);
}

bool OnEarthworkEndEdit(CGridCtrl& grid, int row, int col, EarthworkItems& items, const gt* tower,
                        CString* refusal) {
    // The row must have an item, the focus must be below the captions and the cell must carry the
    // modified mark; otherwise nothing is stored.
    if (row < 1 || row > items.GetSize() || grid.GetFocusCell().row < 1 || !grid.GetModified(row, col))
        return false;
    tsf& item = *items[row - 1];
    const CString typed = grid.GetItemText(row, col);
    const EarthworkEdit edit = StoreEarthworkCell(item, col, typed, tower);
    // Cleared whether the text was taken or refused, so that a second end-edit call for the same
    // cell does not store it again.
    grid.SetModified(FALSE, row, col);
    if (col < 1 || col >= kEarthworkColumnCount)
        return false;
    // The stored form can differ from the typed one: a length typed as 1.26 is kept and shown as
    // 1.3. After a refusal this puts the kept value back into the cell.
    if (edit.shown != typed) {
        SetEarthworkCell(grid, row, col, edit.shown);
        grid.RedrawCell(row, col);
    }
    if (edit.refused) {
        if (refusal)
            *refusal = edit.refusal;
        return false;
    }
    // A volume kind with defaults touches many columns, so the row is refreshed. Other edits that
    // feed the volumes rewrite just the three computed cells; StoreEarthworkCell has already
    // recomputed the item.
    if (edit.defaults)
        RefreshEarthworkRow(grid, row, item);
    else if (col != kEarthName && col != kEarthVolumeKind && col != kEarthTotalVolume &&
             col != kEarthPeakVolume)
        for (int computed : {kEarthPitVolume, kEarthBaseVolume, kEarthTotalVolume})
            WriteEarthworkCell(grid, row, computed, item);
    return true;
}

PastedLineEdit StorePastedEarthworkRow(CGridCtrl& grid, int row, const std::vector<PastedCell>& cells,
                                       EarthworkItems& items, const gt* tower) {
    if (row < 1 || row > items.GetSize() || cells.empty())
        return PastedLineEdit{};
    tsf& item = *items[row - 1];
    const PastedLineEdit edit = StorePastedEarthworkItem(item, cells, tower);
    // The whole row is written because a pasted volume kind can change columns the line did not
    // name. After a refused line the item is unchanged, so the same loop brings back the old
    // texts.
    for (int col = 1; col < kEarthworkColumnCount; ++col)
        WriteEarthworkCell(grid, row, col, item);
    return edit;
}

int InsertEarthworkRow(CGridCtrl& grid, int before) {
    // When appending, the current row count is the new row's index: captions and three items make
    // four rows, so the new one is number 4. The item list is not touched, and the caller has to
    // insert the matching item itself.
    const int row = grid.InsertRow(EarthworkRowNumber(before < 0 ? grid.GetRowCount() : before), before);
    if (row < 0)
        return row;
    grid.SetRowHeight(row, kEarthworkRowHeight);
    RenumberEarthworkRows(grid, row);
    if (grid.GetSafeHwnd())
        ::InvalidateRect(grid.GetSafeHwnd(), nullptr, FALSE);
    return row;
}

void DeleteEarthworkRow(CGridCtrl& grid, int row) {
    grid.DeleteRow(row);
    // The row that followed the deleted one now sits at `row`, so numbering resumes there. The
    // item behind the deleted row stays in its list until the caller removes it.
    RenumberEarthworkRows(grid, row);
    if (grid.GetSafeHwnd())
        ::InvalidateRect(grid.GetSafeHwnd(), nullptr, FALSE);
}

int AppendEarthworkRows(CGridCtrl& grid, EarthworkItems& items, int count, const gt* tower) {
    const int first = grid.GetRowCount();
    // Appending needs grid and list in step. With 3 items the grid must have 4 rows, and the first
    // new row, 4, then belongs to the item added at position 3.
    if (first != items.GetSize() + 1 || count <= 0)
        return 0;
    grid.SetRowCount(first + count);
    for (int row = first; row < first + count; ++row) {
        auto* item = new tsf;
        if (tower) {
            item->m_strSoil = tower->m_strGeology;
            item->m_nBaseCount = tower->m_nBaseCount;
        }
        items.Add(item);
        grid.SetRowHeight(row, kEarthworkRowHeight);
        SetEarthworkCell(grid, row, 0, EarthworkRowNumber(row));
        for (int col = 1; col < kEarthworkColumnCount; ++col)
            SetEarthworkCell(grid, row, col, EarthworkCellText(*item, col));
        RecalcEarthworkItem(grid, row, *item);
    }
    return count;
}

PasteKeeping KeepPastedEarthworkItems(EarthworkItems& items) {
    PasteKeeping keeping;
    // The list is captured by reference and must outlive the returned keeping. An empty function
    // tells that the row has no item to keep.
    keeping.row = [&items](int row) -> std::function<void()> {
        if (row < 1 || row > items.GetSize())
            return nullptr;
        return KeepWhole(items[row - 1]);
    };
    return keeping;
}

void TakeBackEarthworkPaste(CGridCtrl& grid, EarthworkItems& items, CPasteUndo& undo) {
    std::vector<int> made;
    // Collected from the last row down, the order RemoveEarthworkRows needs.
    for (int row = undo.LastMade(); row >= undo.FirstMade(); --row)
        made.push_back(row);
    RemoveEarthworkRows(grid, items, made);
    undo.PutBack();
    FillEarthworkGrid(grid, items);
}

void RemoveEarthworkRows(CGridCtrl& grid, EarthworkItems& items, const std::vector<int>& rows) {
    // The rows must come in descending order. Removing row 3 before row 5 would move the item of
    // row 5 to row 4, and the wrong one would be deleted next.
    for (int row : rows) {
        if (row < 1 || row > items.GetSize())
            continue;
        delete items[row - 1];
        items.RemoveAt(row - 1);
        grid.DeleteRow(row);
    }
    // With descending rows the last entry is the topmost one removed, so every number that changed
    // lies at or below it.
    if (!rows.empty())
        RenumberEarthworkRows(grid, rows.back());
    if (!rows.empty() && grid.GetSafeHwnd())
        ::InvalidateRect(grid.GetSafeHwnd(), nullptr, FALSE);
}

bool AppendEarthworkFile(CWnd* owner, EarthworkItems& items) {
    CFileDialog dialog(TRUE, "tfb", nullptr, OFN_HIDEREADONLY,
                       "土石方计算表 (*.tfb)|*.tfb|所有文件 (*.*)|*.*||", owner);
    dialog.m_ofn.lpstrInitialDir = g_strEarthworkDir;
    dialog.SetTitle("追加方式导入");
    if (dialog.DoModal() != IDOK)
        return false;
    // A file that cannot be read leaves `items` as it was, since nothing is appended until the
    // whole table is loaded. No grid is updated here, so the caller has to fill it again after
    // TRUE.
    std::unique_ptr<tsfb> loaded;
    try {
        CFile file(dialog.GetPathName().c_str(), CFile::modeRead | CFile::typeBinary);
        loaded = ReadSideRecord<tsfb>(file);
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage());
        return false;
    }
    // The items move; the loaded table lets them go before it is destroyed. Its captions' towers
    // are another estimate's.
    loaded->ForgetTowerIds();
    items.Append(loaded->m_arrTsf);
    loaded->m_arrTsf.RemoveAll();
    return true;
}
