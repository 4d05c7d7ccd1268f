/*
 * Builds a virtual grid's columns from the lines of a layout section in two passes: the lines are
 * first checked and parsed into plain records, and only then is the grid changed. Captions and
 * header alignment go to the header's sections and the rest to the columns, both found by counting
 * on from the index where the new columns begin. The grid-wide options follow once the columns are
 * set up. The functions after that derive a focus cell or a selection from the grid's focus, fixed
 * columns and row count, and keep no state of their own.
 */
#include "app/grid/GridLayout.h"

#include "app/grid/VirtualGrid.h"
#include "app/model/OwnedRows.h"
#include "app/model/SystemData.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

enum class EditorKind { Text, ListBox, List, CheckBox, Check, Button, Unknown };

// The match is exact, with no trimming or change of case: "List" or " list" gives Unknown, and the
// caller then drops the whole line.
EditorKind KindOf(std::string_view name) {
    if (name.empty() || name == "textbox")
        return EditorKind::Text;
    if (name == "listbox")
        return EditorKind::ListBox;
    if (name == "list")
        return EditorKind::List;
    if (name == "checkbox")
        return EditorKind::CheckBox;
    if (name == "check")
        return EditorKind::Check;
    if (name == "buttom")
        return EditorKind::Button;
    return EditorKind::Unknown;
}

// A width is a whole decimal number from 0 to the column's largest width.
bool ParseWidth(std::string_view text, int* width) {
    // Five characters are enough for 10000 and keep the sum at 99999 or less, so it cannot
    // overflow. Leading zeros count towards the five: "00100" is 100, "000100" is refused.
    if (text.empty() || text.size() > 5)
        return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > 10000)
        return false;
    *width = value;
    return true;
}

struct LayoutLine {
    CString caption;
    int width = 0;
    int alignment = 0;
    int headerAlignment = 0;
    bool hidden = false;
    CString field;
    EditorKind kind = EditorKind::Text;
};

// Alignments read with the C library's conversion; anything but right or centre is left.
int Alignment(const CString& text) {
    // atoi skips leading blanks, stops at the first character that is no digit and gives 0 without
    // digits: "2px" is 2, while "3" and an empty field end as 0.
    const int value = std::atoi(text.c_str());
    return value == 1 || value == 2 ? value : 0;
}

// The pick list a data field takes from "lombdata.dat": its section's keys.
const char* PickListSection(const CString& field) {
    if (field == "序号")
        return "序号";
    if (field == "归类标记")
        return "归类标记";
    return nullptr;
}

} // namespace

// Columns are added after those the grid already has, so a second call on the same grid adds a
// second set.
int ApplyGridLayout(CVirtualGridCtrl& grid, const SysSection& layout, const char* layoutName,
                    const GridLayoutOptions& options, const GridLayoutMessage& showMessage) {
    // Field n of line i; empty when the field list is shorter than the key list.
    auto field = [&layout](int i, int n) {
        const CStringArray& list = layout.Field(n);
        return i < list.GetSize() ? list[i] : CString();
    };
    std::vector<LayoutLine> lines;
    for (int i = 0; i < layout.keys.GetSize(); ++i) {
        LayoutLine line;
        line.caption = layout.keys[i];
        line.kind = KindOf(field(i, 6).view());
        // Width and kind are judged before anything is stored, so a refused line leaves no record
        // behind.
        if (!ParseWidth(field(i, 1).view(), &line.width) || line.kind == EditorKind::Unknown) {
            // The message function may be empty; calling an empty std::function would throw.
            if (showMessage) {
                CString message;
                message.Format("bad column in the Grid.dat: [%s] %s=", layoutName,
                               layout.keys[i].c_str());
                // All six fields are written out, so a short line shows its gaps: "80,1" is
                // reported as "80,1,,,,".
                for (int n = 1; n <= 6; ++n)
                    message += (n > 1 ? "," : "") + field(i, n);
                showMessage(message);
            }
            continue;
        }
        line.alignment = Alignment(field(i, 2));
        line.headerAlignment = Alignment(field(i, 3));
        // Any number but 0 hides the column, "-1" too; text that does not start with a number
        // leaves it visible.
        line.hidden = std::atoi(field(i, 4).c_str()) != 0;
        line.field = field(i, 5);
        lines.push_back(line);
    }
    const int first = grid.GetColumns()->GetCount();
    int made = 0;
    // Adding stops at the first refusal, which keeps record i and column first + i paired. With
    // five records and the fourth refused, made is 3 and records 0 to 2 are set up below.
    for (const LayoutLine& line : lines) {
        // "Grid.dat" gives widths in pixels of a 96-dot screen.
        if (grid.AddColumn(CString(), gdi::ScaleForScreen(line.width), line.alignment) < 0)
            break; // the grid holds its largest number of columns
        ++made;
    }
    CGridHeaderSections* sections = grid.GetHeader()->GetSections();
    bool checkBoxes = false;
    for (int i = 0; i < made; ++i) {
        const LayoutLine& line = lines[static_cast<size_t>(i)];
        if (CGridHeaderSection* section = sections->GetItem(first + i)) {
            section->SetCaption(line.caption);
            section->SetAlignment(line.headerAlignment);
        }
        CGridColumn* column = grid.GetColumn(first + i);
        column->SetFieldName(line.field);
        if (line.hidden)
            column->SetVisible(FALSE);
        // ListBox and List share edit style 2 and differ only in the read-only flag, as do
        // CheckBox and Check among the check boxes. Text needs no call here.
        switch (line.kind) {
        case EditorKind::ListBox:
            column->SetEditStyle(2);
            break;
        case EditorKind::List:
            column->SetEditStyle(2);
            column->SetReadOnly(TRUE);
            break;
        case EditorKind::CheckBox:
            column->SetCheckBox(TRUE);
            column->SetReadOnly(TRUE);
            checkBoxes = true;
            break;
        case EditorKind::Check:
            column->SetCheckBox(TRUE);
            checkBoxes = true;
            break;
        case EditorKind::Button:
            column->SetEditStyle(1);
            break;
        default:
            break;
        }
        const char* pickSection = PickListSection(line.field);
        // The style is read back from the column, so a plain text column gets no pick list even
        // when its data field has one.
        if (pickSection && column->GetEditStyle() == 2)
            column->SetPickList(GetSysSection(SysFile::lombdata, pickSection).keys);
    }
    if (checkBoxes) {
        grid.SetCheckBoxes(TRUE);
        grid.SetCheckStyle(options.checkStyle);
    }
    grid.GetHeader()->SynchronizeSections();
    // These options apply even when no column was made.
    grid.SetAllowEdit(options.allowEdit ? TRUE : FALSE);
    grid.SetFixedCount(options.fixedCount);
    grid.GetHeader()->SetSectionHeight(gdi::ScaleForScreen(options.sectionHeight));
    grid.SetRowHeight(gdi::ScaleForScreen(options.rowHeight));
    return made;
}

int ApplyGridLayout(CVirtualGridCtrl& grid, const char* layoutName,
                    const GridLayoutOptions& options, const GridLayoutMessage& showMessage) {
    return ApplyGridLayout(grid, GetSysSection(SysFile::grid, layoutName), layoutName, options,
                           showMessage);
}

CString ColumnField(const CVirtualGridCtrl& grid, int col) {
    const CGridColumn* column = grid.GetColumn(col);
    return column ? column->GetFieldName() : CString();
}

int FocusColumn(const CVirtualGridCtrl& grid) {
    const int col = grid.GetFocusCol();
    return col >= 0 ? col : grid.GetFixedCount();
}

int FocusRowFor(const CVirtualGridCtrl& grid, int count) {
    const int focus = grid.GetFocusRow();
    // No focus and focus on row 0 both lead to the first row.
    if (focus < 1)
        return count < 1 ? -1 : 0;
    // With 5 rows a focus on row 7 becomes 4 and one on row 3 stays. With no rows the bound is -1,
    // so this path too answers -1.
    return focus > count - 1 ? count - 1 : focus;
}

void FocusGridRow(CVirtualGridCtrl& grid, int row) {
    const int count = grid.GetRowCount();
    // std::clamp needs its lower bound not above the upper one, and without rows the upper one
    // would be -1.
    if (count < 1)
        return;
    grid.SetFocusCell(CGridCoord(FocusColumn(grid), std::clamp(row, 0, count - 1)));
}

void SelectGridRows(CVirtualGridCtrl& grid, int first, int count) {
    const int lastCol = grid.GetColumns()->GetCount() - 1;
    // Both corners are inclusive: first 4 and count 3 select rows 4 to 6.
    if (lastCol >= 0)
        grid.SetSelection(CGridCoord(grid.GetFixedCount(), first),
                          CGridCoord(lastCol, first + count - 1));
}

void ShowDroppedRows(CVirtualGridCtrl& grid, int rows, const RowDrop& drop) {
    // The row count comes first, since the dropped rows may lie beyond the old one.
    grid.SetRowCount(rows);
    grid.SetFocusCell(CGridCoord(FocusColumn(grid), drop.first));
    SelectGridRows(grid, drop.first, drop.count);
}
