// Arbitrary bytes as the text another program put on the clipboard, pasted into both grids, and
// as a "Grid.dat" layout applied to a virtual grid. The first byte picks the cell the paste starts
// at and, in its top two bits, how many row-number fields each line begins with (text copied from
// whole rows, marked so beside the cell grid's text too); the rest is the text (and the layout's
// lines). Lines past the last row make a few rows, so that some lines find none.
#include "app/grid/GridCtrl.h"
#include "app/grid/GridLayout.h"
#include "app/grid/GridText.h"
#include "app/grid/VirtualGrid.h"
#include "app/model/SystemData.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DataObject.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/WindowClass.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Rows made for a paste past the last row: a few, so that some lines find none.
constexpr int kMostRowsMade = 5;

CVirtualGridCtrl* g_virtualGrid = nullptr;
CGridCtrl* g_cellGrid = nullptr;

// A parent that makes every third cell read-only, answers check states from the row, takes the
// pasted lines of even rows whole (hearing their read-only cells too) and makes a few rows for
// lines past the last.
LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_NOTIFY)
        return DefWindowProc(hwnd, message, wParam, lParam);
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code == GVN_APPENDROWS) {
        const int wanted = reinterpret_cast<NMGRIDCTRL*>(lParam)->iRow;
        if (g_cellGrid)
            g_cellGrid->SetRowCount(g_cellGrid->GetRowCount() + std::min(wanted, kMostRowsMade));
        return 0;
    }
    auto* record = reinterpret_cast<NMVGRID*>(lParam);
    if (record->hdr.code == VGN_APPENDROWS) {
        if (g_virtualGrid)
            g_virtualGrid->SetRowCount(g_virtualGrid->GetRowCount() + std::min(record->row, kMostRowsMade));
        return 0;
    }
    if (record->hdr.code == VGN_GETREADONLY && (record->row + record->col) % 3 == 0)
        record->readOnly = 1;
    if (record->hdr.code == VGN_GETCHECKSTATE)
        record->checkState = record->row % 4;
    if (record->hdr.code == VGN_SETCELLTEXT && record->text.GetLength() > 3)
        record->text = record->text.Left(3);
    if (record->hdr.code == VGN_BEGINPASTEROW)
        record->allowed = record->row % 2 == 0;
    return 0;
}

struct Grids {
    Grids() {
        ui::SetPresenter(ui::CreateNullPresenter());
        WNDCLASS info;
        info.lpfnWndProc = ParentProc;
        info.lpszClassName = "GridFuzzParent";
        RegisterClass(&info);
        parent = CreateWindowEx(0, "GridFuzzParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400,
                                nullptr, nullptr, nullptr, nullptr);
        virtualGrid.Create(WS_VISIBLE, RECT{0, 0, 600, 200}, parent, 1);
        for (int col = 0; col < 6; ++col)
            virtualGrid.AddColumn("", 60, 0);
        virtualGrid.GetColumn(2)->SetVisible(FALSE);
        virtualGrid.GetColumn(3)->SetCheckBox(TRUE);
        virtualGrid.GetColumn(4)->SetCheckBox(TRUE);
        virtualGrid.GetColumn(4)->SetReadOnly(TRUE);
        virtualGrid.SetCheckBoxes(TRUE);
        virtualGrid.SetAllowEdit(TRUE);
        virtualGrid.SetFixedCount(1);
        virtualGrid.SetRowCount(40);
        cellGrid.Create(WS_VISIBLE, RECT{0, 200, 600, 400}, parent, 2);
        cellGrid.SetColumnCount(7);
        cellGrid.SetRowCount(30);
        cellGrid.SetFixedRowCount(1);
        cellGrid.SetFixedColumnCount(1);
        cellGrid.GetCell(5, 3)->m_bReadOnly = TRUE;
        cellGrid.SetItemState(6, 4, GVIS_READONLY);
        g_virtualGrid = &virtualGrid;
        g_cellGrid = &cellGrid;
    }

    HWND parent = nullptr;
    CVirtualGridCtrl virtualGrid;
    CGridCtrl cellGrid;
};

// The lists the start-up keeps of a layout, from "caption=fields" lines.
void FillLayout(std::string_view text, SysSection& layout) {
    size_t start = 0;
    while (start < text.size() && layout.keys.GetSize() < 64) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string line(text.substr(start, end - start));
        const size_t equals = line.find('=');
        CStringArray values;
        values.Add(CString(equals == std::string::npos ? std::string() : line.substr(equals + 1)));
        layout.keys.Add(CString(line.substr(0, equals)));
        for (int n = 1; n <= 6; ++n)
            layout.fields[n - 1].Add(GetField(values, 0, n));
        start = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Grids grids;
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int at = data[0];
    grids.virtualGrid.SetRowCount(40);
    grids.cellGrid.SetRowCount(30);
    grids.virtualGrid.SetFocusCell(CGridCoord(at % 6, at % 41));
    grids.virtualGrid.PasteText(text, at >> 6);
    ui::SetClipboardText(grids.parent, std::string(text));
    grids.virtualGrid.Paste();

    IDataObject* object = nullptr;
    if (SUCCEEDED(ui::CreateDataObject(&object))) {
        std::string block(text);
        block.push_back('\0');
        ui::SetDataBytes(object, CF_TEXT, block);
        gridtext::AddRowNumberFields(object, at >> 6);
        grids.cellGrid.PasteTextToGrid(CGridCellPos(at % 31, at % 8), object);
        object->Release();
    }

    SysSection layout;
    FillLayout(text, layout);
    CVirtualGridCtrl laidOut;
    ApplyGridLayout(laidOut, layout, "Fuzz", GridLayoutOptions{}, nullptr);
    return 0;
}
